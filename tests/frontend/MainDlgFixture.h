// Shared by the main dialog's tests: a sandbox folder that stands for the program's
// folder (so "Settings.ini" and "default.jpg" live there), a recording dialog service,
// and small helpers to read and write the settings file.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <string>

#include "Album.h"
#include "Application.h"
#include "ClientUI.h"
#include "MainFrm.h"
#include "RecordingDialogs.h"
#include "SampleData.h"
#include "TextUtils.h"

class TSandbox {
public:
    TSandbox() {
        Application().SetExeName(Folder() + "velaro");
        Application().SetTitle("Lumivar");
        SetShortDateFormat("%d.%m.%Y");
        ResetAlbumSettings();
        // No folder on the command line, whatever arguments the test program got.
        SetCommandLine("");
        FPrevious = QDir::currentPath();
    }
    ~TSandbox() {
        QDir::setCurrent(FPrevious);
        Application().SetExeName("");
        TMainDlg::SetCommandLineForTests(nullptr);
        ProgressBar = nullptr;
        ProgressLabel = nullptr;
        HostApp = nullptr;
    }

    void SetCommandLine(const std::string& Folder) {
        FCommandLine = Folder;
        TMainDlg::SetCommandLineForTests(&FCommandLine);
    }

    // The program's folder, with a final "/".
    std::string Folder() const { return FDir.path().toStdString() + "/"; }
    std::string Path(const std::string& Name) const { return Folder() + Name; }
    std::string IniPath() const { return Path("Settings.ini"); }

    // "Settings.ini" holding section "Settings" with the given key=value lines.
    void WriteIni(const QStringList& Lines) const {
        WriteFile("Settings.ini", "[Settings]\r\n" + Lines.join("\r\n").toUtf8() + "\r\n");
    }
    void WriteFile(const std::string& Name, const QByteArray& Bytes) const {
        QFile F(QString::fromStdString(Path(Name)));
        QVERIFY(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
    }
    QByteArray ReadFile(const std::string& Name) const {
        QFile F(QString::fromStdString(Path(Name)));
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }
    bool Exists(const std::string& Name) const {
        return QFile::exists(QString::fromStdString(Path(Name)));
    }
    // The value of Key in the written file ('' when absent), read back as text lines.
    QString IniValue(const QString& Key) const {
        for (const QByteArray& Line : ReadFile("Settings.ini").split('\n')) {
            const QString L = QString::fromUtf8(Line).trimmed();
            if (L.startsWith(Key + "=", Qt::CaseInsensitive))
                return L.mid(Key.size() + 1);
        }
        return {};
    }
    // A copy of a sample JPEG picture under Name.
    void CopyPicture(const std::string& Name) const {
        QFile::copy(QString::fromStdString(SampleData("libjpeg-turbo-testimages/testorig.jpg")),
                    QString::fromStdString(Path(Name)));
    }

private:
    QTemporaryDir FDir;
    QString FPrevious;
    std::string FCommandLine;
};

// A main dialog built in a fresh sandbox, boxes recorded; FormPaint not yet run unless
// Painted() is called.
struct TMainDlgFixture {
    TSandbox Sandbox;
    TRecordingDialogsInUse Dialogs;
    std::unique_ptr<TMainDlg> Dlg;

    TMainDlgFixture() = default;
    TMainDlg& Create() {
        Dlg = std::make_unique<TMainDlg>();
        return *Dlg;
    }
    // Created and first paint handled: every page loaded.
    TMainDlg& Painted() {
        Create();
        Dlg->FormPaint();
        return *Dlg;
    }
};

inline void SaveScreenshot(QWidget& W, const QString& Name) {
    QDir().mkpath(LV_SCREENSHOT_DIR);
    QVERIFY(W.grab().save(LV_SCREENSHOT_DIR "/" + Name + ".png"));
}
