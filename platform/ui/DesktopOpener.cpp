#include "DesktopOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

bool OpenWithDesktop(const std::string& Path, int ReportWaitMs) {
    const QString File = QString::fromStdString(Path);
    const QString Opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (Opener.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(File));

    // Owned by the application: an opener that outlasts the wait is left to finish.
    auto* Process = new QProcess(QCoreApplication::instance());
    Process->setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop Loop;
    QObject::connect(Process, &QProcess::finished, &Loop, &QEventLoop::quit);
    QObject::connect(Process, &QProcess::errorOccurred, &Loop, &QEventLoop::quit);
    QTimer::singleShot(ReportWaitMs, &Loop, &QEventLoop::quit);
    Process->start(Opener, {File});
    if (Process->state() != QProcess::NotRunning)
        Loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (Process->state() != QProcess::NotRunning) {
        QObject::connect(Process, &QProcess::finished, Process, &QObject::deleteLater);
        return true;
    }
    const bool Opened = Process->error() == QProcess::UnknownError &&
                        Process->exitStatus() == QProcess::NormalExit && Process->exitCode() == 0;
    delete Process;
    return Opened;
}
