#include "DesktopOpener.h"

#include "QtText.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

// The opener runs detached, so that it and the program it starts outlive us (the program
// may close right after the request); a small shell notes its exit status for us, unless
// we have stopped waiting and removed the folder.
constexpr const char* kReportingOpener =
    "\"$1\" \"$2\"; status=$?; [ -d \"${3%/*}\" ] && echo $status > \"$3\"";

} // namespace

bool OpenWithDesktop(const std::string& Path, int ReportWaitMs) {
    const QString File = QStr(Path);
    const QString Opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    QTemporaryDir Report;
    if (Opener.isEmpty() || !Report.isValid()) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(File));
    }

    const QString StatusFile = Report.filePath(QStringLiteral("status"));
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
                                 {QStringLiteral("-c"), QStr(kReportingOpener),
                                  QStringLiteral("sh"), Opener, File, StatusFile})) {
        return false;
    }

    // The pointer shows that the program waits for the desktop.
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    const auto Restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    QElapsedTimer Waited;
    Waited.start();
    QFile Status(StatusFile);
    while (Waited.elapsed() < ReportWaitMs) {
        if (Status.open(QIODevice::ReadOnly)) {
            const QByteArray Text = Status.readAll().trimmed();
            Status.close();
            if (!Text.isEmpty()) {
                return Text == "0";
            }
        }
        QEventLoop Pause;
        QTimer::singleShot(20, &Pause, &QEventLoop::quit);
        Pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true; // still busy: the desktop is showing the file
}
