// A stand-in for the desktop's opener "xdg-open", first on PATH while it lives. It notes
// each file it is asked to open, then ends with the status the test gives: at once, or
// only once the test releases it (a desktop that takes its time, or fails late). It
// never ends on a clock, so no test waits on one.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TStandInOpener {
public:
    // xdg-open's statuses: 0 opened, 3 no program for the file, 4 the program failed.
    static constexpr int kOpened = 0;
    static constexpr int kNoProgram = 3;
    static constexpr int kFailed = 4;
    struct THeld {};
    static constexpr THeld kHeld{};

    // Ends with Status as soon as it is asked.
    explicit TStandInOpener(int Status);
    // Waits until Release.
    explicit TStandInOpener(THeld);
    ~TStandInOpener();
    TStandInOpener(const TStandInOpener&) = delete;
    TStandInOpener& operator=(const TStandInOpener&) = delete;

    // Every opener asked so far ends with Status, and those asked later at once.
    void Release(int Status);
    // The files it was asked to open, in order; the last one ('' before the first).
    QStringList Asked() const;
    QString AskedFor() const;

private:
    QTemporaryDir FDir;
    QByteArray FPath;
};
