// The shell's "open" through the desktop's opener: what the opener reports decides the
// result, and the file reaches it with its full path.
#include "DesktopOpener.h"
#include "Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A folder with a stand-in "xdg-open" that notes its argument, takes Seconds and exits
// with Status, put first on PATH for the object's lifetime.
class TFakeOpener {
public:
    explicit TFakeOpener(int Status, int Seconds = 0) : FPath(qgetenv("PATH")) {
        QFile Script(FDir.filePath("xdg-open"));
        if (!Script.open(QIODevice::WriteOnly)) {
            return;
        }
        Script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nsleep %3\nexit %2\n")
                         .arg(Asked(), QString::number(Status), QString::number(Seconds))
                         .toUtf8());
        Script.close();
        Script.setPermissions(Script.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", (FDir.path() + ":" + FPath).toUtf8());
    }
    ~TFakeOpener() { qputenv("PATH", FPath); }
    QString Asked() const { return FDir.filePath("asked.txt"); }
    QString AskedFor() const {
        QFile F(Asked());
        return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QString();
    }

private:
    QTemporaryDir FDir;
    QByteArray FPath;
};

} // namespace

class DesktopOpenerTest : public QObject {
    Q_OBJECT
private slots:
    void resultIsWhatTheOpenerReports_data();
    void resultIsWhatTheOpenerReports();
    void relativeFileIsTakenInItsDirectory();
};

void DesktopOpenerTest::resultIsWhatTheOpenerReports_data() {
    QTest::addColumn<int>("Status");
    QTest::addColumn<int>("Seconds");
    QTest::addColumn<bool>("Opened");
    // xdg-open: 0 done, 3 no program for the file, 4 the program failed to start.
    QTest::newRow("opened") << 0 << 0 << true;
    QTest::newRow("no handler") << 3 << 0 << false;
    QTest::newRow("browser refused to start") << 4 << 0 << false;
    // Still running the browser when the wait is over: taken as shown.
    QTest::newRow("opener busy past the wait") << 3 << 2 << true;
}

void DesktopOpenerTest::resultIsWhatTheOpenerReports() {
    QFETCH(int, Status);
    QFETCH(int, Seconds);
    QFETCH(bool, Opened);
    TFakeOpener Opener(Status, Seconds);
    QTemporaryDir Pics;
    const QString Page = Pics.filePath("album å.html");
    QCOMPARE(OpenWithDesktop(Page.toStdString(), Seconds > 0 ? 500 : 2000), Opened);
    QTRY_COMPARE(Opener.AskedFor(), Page);
}

void DesktopOpenerTest::relativeFileIsTakenInItsDirectory() {
    TFakeOpener Opener(3);
    QTemporaryDir Pics;
    QVERIFY(!DialogService().ShellOpen("album.html", Pics.path().toStdString()));
    QTRY_COMPARE(Opener.AskedFor(), Pics.filePath("album.html"));
    const QString Previous = QDir::currentPath();
    QDir::setCurrent(Pics.path());
    DialogService().ShellOpen("index.html", "");
    QDir::setCurrent(Previous);
    QTRY_COMPARE(Opener.AskedFor(), QDir(Pics.path()).canonicalPath() + "/index.html");
}

QTEST_MAIN(DesktopOpenerTest)
#include "DesktopOpener_test.moc"
