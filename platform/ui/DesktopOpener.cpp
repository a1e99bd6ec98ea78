#include "DesktopOpener.h"

#include "QtText.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// The opener runs detached, so that it and the program it starts outlive us (the program
// may close right after the request). A small shell notes its exit status in the report
// folder, unless we have gone and the folder with us; the status file appears whole, by a
// rename, so that it is never read half written.
constexpr const char* kReportingOpener =
    "\"$1\" \"$2\"; status=$?; [ -d \"${3%/*}\" ] && echo $status > \"$3.part\" && "
    "mv \"$3.part\" \"$3\"";

// One request to the opener: its report folder, watched until the status appears. It
// belongs to the application object, so it goes with it, and its folder too.
class TOpening : public QObject {
public:
    explicit TOpening(TOpenAnswer Answer)
        : QObject(QCoreApplication::instance()), FAnswer(std::move(Answer)) {}

    bool Start(const QString& Opener, const QString& File) {
        if (!FReport.isValid()) {
            return false;
        }
        FStatusFile = FReport.filePath(QStringLiteral("status"));
        // Watched before the opener starts, so that an answer given at once is not missed.
        FWatcher.addPath(FReport.path());
        connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, &TOpening::Look);
        return QProcess::startDetached(QStringLiteral("/bin/sh"),
                                       {QStringLiteral("-c"), QStr(kReportingOpener),
                                        QStringLiteral("sh"), Opener, File, FStatusFile});
    }

private:
    void Look() {
        QFile Status(FStatusFile);
        if (!Status.open(QIODevice::ReadOnly)) {
            return;
        }
        const QByteArray Text = Status.readAll().trimmed();
        if (Text.isEmpty() || !FAnswer) {
            return;
        }
        const TOpenAnswer Answer = std::move(FAnswer);
        FAnswer = nullptr;
        FWatcher.removePath(FReport.path());
        deleteLater();
        Answer(Text == "0");
    }

    TOpenAnswer FAnswer;
    QTemporaryDir FReport;
    QString FStatusFile;
    QFileSystemWatcher FWatcher;
};

// Answer, from the event loop.
void AnswerLater(TOpenAnswer Answer, bool Opened) {
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [Answer = std::move(Answer), Opened] { Answer(Opened); });
}

} // namespace

void OpenWithDesktop(const std::string& Path, TOpenAnswer Answer) {
    const QString File = QStr(Path);
    const QString Opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (Opener.isEmpty()) {
        AnswerLater(std::move(Answer), QDesktopServices::openUrl(QUrl::fromLocalFile(File)));
        return;
    }
    auto Opening = std::make_unique<TOpening>(Answer);
    if (Opening->Start(Opener, File)) {
        Opening.release(); // the application object holds it until the answer
    } else {
        AnswerLater(std::move(Answer), false);
    }
}
