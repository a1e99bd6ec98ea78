#include "StandInOpener.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Notes its argument, then polls for the release file, whose content is its status; it
// fails when its folder goes first.
constexpr const char* kScript = "#!/bin/sh\n"
                                "printf '%s\\n' \"$1\" >> '%1/asked.txt'\n"
                                "while [ -d '%1' ] && [ ! -e '%1/release' ]; do sleep 0.02; done\n"
                                "exit \"$(cat '%1/release' 2>/dev/null || echo 4)\"\n";

} // namespace

TStandInOpener::TStandInOpener(THeld) : FPath(qgetenv("PATH")) {
    QFile Script(FDir.filePath("xdg-open"));
    if (Script.open(QIODevice::WriteOnly)) {
        Script.write(QString::fromLatin1(kScript).arg(FDir.path()).toUtf8());
        Script.close();
        Script.setPermissions(Script.permissions() | QFileDevice::ExeOwner);
    }
    qputenv("PATH", (FDir.path() + ":" + FPath).toUtf8());
}

TStandInOpener::TStandInOpener(int Status) : TStandInOpener(kHeld) {
    Release(Status);
}

TStandInOpener::~TStandInOpener() {
    // An opener still waiting ends now, so that none outlives the test.
    Release(kFailed);
    qputenv("PATH", FPath);
}

void TStandInOpener::Release(int Status) {
    // Whole or not at all: a waiting opener never reads half a status.
    QSaveFile File(FDir.filePath("release"));
    if (File.open(QIODevice::WriteOnly)) {
        File.write(QByteArray::number(Status));
        File.commit();
    }
}

QStringList TStandInOpener::Asked() const {
    QFile File(FDir.filePath("asked.txt"));
    if (!File.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList Lines = QString::fromUtf8(File.readAll()).split('\n');
    if (!Lines.isEmpty() && Lines.last().isEmpty()) {
        Lines.removeLast();
    }
    return Lines;
}

QString TStandInOpener::AskedFor() const {
    const QStringList All = Asked();
    return All.isEmpty() ? QString() : All.last();
}
