// The shell's "open" through the desktop's opener: the request returns at once, the
// windows take input while the desktop works, and what the opener reports when it ends,
// however late, is the answer; the file reaches it with its full path.
#include "DesktopOpener.h"
#include "Dialogs.h"
#include "HangLimit.h"
#include "StandInOpener.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// The answer of one request, once it has come.
struct TAnswer {
    std::optional<bool> Opened;
    int Count = 0;
    TOpenAnswer Take() {
        return [this](bool Value) {
            Opened = Value;
            ++Count;
        };
    }
};

} // namespace

class DesktopOpenerTest : public QObject {
    Q_OBJECT
private slots:
    void answerIsWhatTheOpenerReports_data();
    void answerIsWhatTheOpenerReports();
    void windowsTakeInputWhileTheOpenerWorks();
    void relativeFileIsTakenInItsDirectory();
};

void DesktopOpenerTest::answerIsWhatTheOpenerReports_data() {
    QTest::addColumn<int>("Status");
    QTest::addColumn<bool>("Opened");
    QTest::newRow("opened") << TStandInOpener::kOpened << true;
    QTest::newRow("no handler") << TStandInOpener::kNoProgram << false;
    QTest::newRow("browser refused to start") << TStandInOpener::kFailed << false;
}

void DesktopOpenerTest::answerIsWhatTheOpenerReports() {
    QFETCH(int, Status);
    QFETCH(bool, Opened);
    TStandInOpener Opener(Status);
    QTemporaryDir Pics;
    const QString Page = Pics.filePath("album å.html");
    TAnswer Answer;
    OpenWithDesktop(Page.toStdString(), Answer.Take());
    QTRY_VERIFY_WITH_TIMEOUT(Answer.Opened.has_value(), kHangLimitMs);
    QCOMPARE(*Answer.Opened, Opened);
    QCOMPARE(Opener.Asked(), QStringList{Page});
    QCOMPARE(Answer.Count, 1);
}

void DesktopOpenerTest::windowsTakeInputWhileTheOpenerWorks() {
    // An opener that runs until it is told, as one that keeps the browser in the
    // foreground; it fails in the end, long after any wait a program might have set.
    TStandInOpener Opener(TStandInOpener::kHeld);
    QLineEdit Edit;
    Edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&Edit, kHangLimitMs));
    TAnswer Answer;
    OpenWithDesktop("/pics/album.html", Answer.Take());
    QTRY_COMPARE_WITH_TIMEOUT(Opener.AskedFor(), QStringLiteral("/pics/album.html"), kHangLimitMs);
    // Keys typed meanwhile act at once, where they were typed.
    for (const char Key : {'t', 'y', 'p', 'e', 'd'}) {
        QTest::keyClick(Edit.windowHandle(), Key);
    }
    QCOMPARE(Edit.text(), QStringLiteral("typed"));
    QVERIFY(!Answer.Opened);
    Opener.Release(TStandInOpener::kFailed);
    QTRY_VERIFY_WITH_TIMEOUT(Answer.Opened.has_value(), kHangLimitMs);
    QCOMPARE(*Answer.Opened, false);
    QCOMPARE(Answer.Count, 1);
}

void DesktopOpenerTest::relativeFileIsTakenInItsDirectory() {
    TStandInOpener Opener(TStandInOpener::kNoProgram);
    QTemporaryDir Pics;
    TAnswer First;
    DialogService().ShellOpen("album.html", Pics.path().toStdString(), First.Take());
    QTRY_VERIFY_WITH_TIMEOUT(First.Opened.has_value(), kHangLimitMs);
    QVERIFY(!*First.Opened);
    QCOMPARE(Opener.AskedFor(), Pics.filePath("album.html"));
    const QString Previous = QDir::currentPath();
    QDir::setCurrent(Pics.path());
    TAnswer Second;
    DialogService().ShellOpen("index.html", "", Second.Take());
    QDir::setCurrent(Previous);
    QTRY_VERIFY_WITH_TIMEOUT(Second.Opened.has_value(), kHangLimitMs);
    QCOMPARE(Opener.AskedFor(), QDir(Pics.path()).canonicalPath() + "/index.html");
}

QTEST_MAIN(DesktopOpenerTest)
#include "DesktopOpener_test.moc"
