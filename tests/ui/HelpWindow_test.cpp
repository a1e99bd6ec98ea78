/*
 * Checks the help window against a small help file written fresh into a temporary folder for each
 * test, and against the help file shipped with the program. Requests go either through the free
 * functions ShowHelpTopic and ShowHelpContext or straight to the single THelpWindow that Instance
 * hands out. Each check reads back the window's visibility, current topic id, page text, title,
 * Back button and position. Closing the window deletes it, so cleanup closes every top-level
 * widget and flushes deferred deletions. The next test then starts from a new window.
 */
#include "HangLimit.h"
#include "HelpWindow.h"
#include "Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

// Each section's id is its topic and data-context lists its context numbers, split by spaces.
// STEP_1 links to an existing topic and to one that is missing, ADVANCED_SETTINGS carries two
// numbers, and no section holds 150 for the unknown-context row.
const char* const kHelp = R"(<html><head><style>h1 { color: #000080; }</style></head><body>
<section id="STEP_1" data-context="100"><h1>Welcome</h1><p>First page text.
<a href="#STEP_2">Go on</a> or <a href="#NOWHERE">nowhere</a>.</p></section>
<section id="STEP_2" data-context="110"><h1>Catalog information</h1><p>Second page.</p></section>
<section id="ADVANCED_SETTINGS" data-context="180 97"><h1>Advanced settings</h1><p>Sub-folder.</p></section>
</body></html>)";

// The help file that the build copies beside the programs.
QString ShippedHelpFile() {
    // Resolved from this source file's folder, two levels up into resources, so the test finds the
    // file wherever it is run from.
    return QFileInfo(QStringLiteral(__FILE__))
        .dir()
        .filePath(QStringLiteral("../../resources/lumivar.hlp"));
}

} // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FSandbox;
    // Kept as std::string because the help functions under test take that type.
    std::string FHelpFile;

private slots:
    // QtTest runs this before every test function and every data row, so each row reads an
    // untouched file.
    void init() {
        FSandbox = std::make_unique<QTemporaryDir>();
        QVERIFY(FSandbox->isValid());
        FHelpFile = FSandbox->filePath(QStringLiteral("lumivar.hlp")).toStdString();
        QFile F(QString::fromStdString(FHelpFile));
        QVERIFY(F.open(QIODevice::WriteOnly));
        // The QFile closes when it goes out of scope, so the text is flushed before any test opens
        // the file.
        F.write(kHelp);
    }

    void cleanup() {
        for (QWidget* W : QApplication::topLevelWidgets()) {
            W->close();
        }
        // Without this the closed window would linger, and Instance could hand the next test the
        // old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FSandbox.reset();
    }

    void showsTopicsByIdentifierAndByContextNumber_data() {
        QTest::addColumn<QString>("Topic"); // empty: ask by context
        QTest::addColumn<int>("Context");
        QTest::addColumn<QString>("ShownId");
        QTest::addColumn<QString>("ShownText");
        QTest::newRow("identifier") << "STEP_2" << 0 << "STEP_2"
                                    << "Second page.";
        // The identifier is matched without regard to case, but the id reported afterwards is the
        // one written in the file.
        QTest::newRow("identifier in other case") << "advanced_settings" << 0 << "ADVANCED_SETTINGS"
                                                  << "Sub-folder.";
        QTest::newRow("context 100") << "" << 100 << "STEP_1"
                                     << "First page text.";
        // Context 180 and context 97 (next row) both lead to the one section whose data-context
        // holds both numbers.
        QTest::newRow("first of two contexts") << "" << 180 << "ADVANCED_SETTINGS"
                                               << "Sub-folder.";
        QTest::newRow("second of two contexts") << "" << 97 << "ADVANCED_SETTINGS"
                                                << "Sub-folder.";
    }

    void showsTopicsByIdentifierAndByContextNumber() {
        QFETCH(QString, Topic);
        QFETCH(int, Context);
        QFETCH(QString, ShownId);
        QFETCH(QString, ShownText);
        THelpWindow& W = THelpWindow::Instance();
        // An empty Topic column selects the lookup by context number.
        const bool Found = Topic.isEmpty() ? ShowHelpContext(FHelpFile, Context)
                                           : ShowHelpTopic(FHelpFile, Topic.toStdString());
        QVERIFY(Found);
        QVERIFY(W.isVisible());
        QCOMPARE(QString::fromStdString(W.CurrentTopicId()), ShownId);
        const QString Shown = W.Browser()->toPlainText();
        QVERIFY2(Shown.contains(ShownText), qPrintable(Shown));
        // The section markup has to be rendered, not shown as text.
        QVERIFY(!Shown.contains(QStringLiteral("<section")));
    }

    void problemsAreShownInTheWindow_data() {
        QTest::addColumn<bool>("MissingFile");
        QTest::addColumn<QString>("Topic");
        QTest::addColumn<int>("Context");
        QTest::addColumn<QString>("Message");
        QTest::newRow("unknown topic") << false << "STEP_9" << 0 << "has no topic STEP_9";
        QTest::newRow("unknown context") << false << "" << 150 << "context number 150";
        QTest::newRow("missing file by topic") << true << "STEP_1" << 0 << "Cannot open";
        QTest::newRow("missing file by context") << true << "" << 100 << "Cannot open";
    }

    void problemsAreShownInTheWindow() {
        QFETCH(bool, MissingFile);
        QFETCH(QString, Topic);
        QFETCH(int, Context);
        QFETCH(QString, Message);
        // The ".gone" suffix names a file that is never created in the sandbox.
        const std::string File = MissingFile ? FHelpFile + ".gone" : FHelpFile;
        THelpWindow& W = THelpWindow::Instance();
        // A topic is shown first, so the empty id checked below proves that a failed request
        // clears the earlier topic.
        ShowHelpTopic(FHelpFile, "STEP_1"); // something shown before
        const bool Found =
            Topic.isEmpty() ? W.ShowContext(File, Context) : W.ShowTopic(File, Topic.toStdString());
        QVERIFY(!Found);
        QVERIFY(W.isVisible());
        QCOMPARE(W.CurrentTopicId(), std::string());
        const QString Shown = W.Browser()->toPlainText();
        QVERIFY2(Shown.contains(Message), qPrintable(Shown));
    }

    void linksLeadToOtherTopicsOfTheSameFile() {
        THelpWindow& W = THelpWindow::Instance();
        QVERIFY(W.ShowTopic(FHelpFile, "STEP_1"));
        auto* Browser = W.findChild<QTextBrowser*>();
        QVERIFY(Browser);
        // The signal is emitted directly, which runs the link handling without needing a mouse
        // click at the right spot.
        emit Browser->anchorClicked(QUrl(QStringLiteral("#STEP_2")));
        QCOMPARE(W.CurrentTopicId(), std::string("STEP_2"));
        emit Browser->anchorClicked(QUrl(QStringLiteral("#NOWHERE")));
        // A link to an anchor the file lacks leaves no current topic.
        QCOMPARE(W.CurrentTopicId(), std::string());
        // Addresses outside the file are not followed.
        QVERIFY(W.ShowTopic(FHelpFile, "STEP_1"));
        // A full address carrying the same fragment is ignored, so STEP_1 stays shown.
        emit Browser->anchorClicked(QUrl(QStringLiteral("https://example.org/#STEP_2")));
        QCOMPARE(W.CurrentTopicId(), std::string("STEP_1"));
    }

    void oneWindowUntilItIsClosed() {
        THelpWindow* First = &THelpWindow::Instance();
        // Asking again while the window exists returns the same object.
        QCOMPARE(&THelpWindow::Instance(), First);
        ShowHelpTopic(FHelpFile, "STEP_1");
        First->close();
        // Processes the deferred deletion that closing triggers, so the Instance call below builds
        // a fresh window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        THelpWindow& Second = THelpWindow::Instance();
        QVERIFY(ShowHelpTopic(FHelpFile, "STEP_2"));
        QCOMPARE(Second.CurrentTopicId(), std::string("STEP_2"));
    }

    void titleShowsCharactersNotReferences() {
        THelpWindow& W = THelpWindow::Instance();
        QVERIFY(W.ShowTopic(ShippedHelpFile().toStdString(), "STEP_1"));
        // The title comes from the shipped topic's heading and has to hold the character itself,
        // not its HTML reference.
        QCOMPARE(W.windowTitle(),
                 QString::fromUtf8("Step 1: Welcome \u2013 catalog file and picture folder"));
    }

    void escClosesIt() {
        THelpWindow& W = THelpWindow::Instance();
        QVERIFY(W.ShowTopic(FHelpFile, "STEP_1"));
        // The window must be active so that the key sent through its handle reaches it.
        QVERIFY(QTest::qWaitForWindowActive(&W, kHangLimitMs));
        // Through the window system, as a key the user types (the page has the focus).
        // Closing deletes the window, so it is watched through a guarded pointer.
        const QPointer<THelpWindow> Watched(&W);
        QTest::keyClick(W.windowHandle(), Qt::Key_Escape);
        // The window is either deleted, which empties the guarded pointer, or at least hidden.
        QTRY_VERIFY_WITH_TIMEOUT(!Watched || !Watched->isVisible(), kHangLimitMs);
    }

    void opensCentredOverTheWindowThatAsked() {
        QWidget Asker;
        Asker.setGeometry(250, 200, 300, 200);
        Asker.show();
        QVERIFY(QTest::qWaitForWindowActive(&Asker, kHangLimitMs));
        QVERIFY(ShowHelpTopic(FHelpFile, "STEP_1"));
        THelpWindow& W = THelpWindow::Instance();
        QVERIFY(QTest::qWaitForWindowExposed(&W, kHangLimitMs));
        // Compares frame centres, and the 4-pixel Manhattan tolerance allows for rounding and
        // window decorations.
        const QPoint Off = W.frameGeometry().center() - Asker.frameGeometry().center();
        QVERIFY2(Off.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(Off.x()).arg(Off.y())));
        // A later request leaves an open window where it is.
        W.move(W.pos() + QPoint(-30, 10));
        // Records the moved position to show that a second request does not centre the window
        // again.
        const QPoint Placed = W.pos();
        QVERIFY(ShowHelpTopic(FHelpFile, "STEP_2"));
        QCOMPARE(W.pos(), Placed);
    }

    void backReturnsToThePreviousTopic() {
        THelpWindow& W = THelpWindow::Instance();
        QVERIFY(W.ShowTopic(FHelpFile, "STEP_1"));
        // Back starts disabled because the history holds only the first topic.
        QVERIFY(!W.BackButton()->isEnabled());
        // History after these two steps: STEP_1, STEP_2, ADVANCED_SETTINGS.
        emit W.Browser()->anchorClicked(QUrl(QStringLiteral("#STEP_2")));
        QVERIFY(W.ShowTopic(FHelpFile, "ADVANCED_SETTINGS"));
        QVERIFY(QTest::qWaitForWindowActive(&W, kHangLimitMs));
        QTest::mouseClick(W.BackButton(), Qt::LeftButton);
        QCOMPARE(W.CurrentTopicId(), std::string("STEP_2"));
        // The title is taken from the topic's heading.
        QCOMPARE(W.windowTitle(), QStringLiteral("Catalog information"));
        // Alt+Left while the page has the focus (the page would keep the key for itself).
        W.Browser()->setFocus();
        QTest::keyClick(W.windowHandle(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(W.CurrentTopicId(), std::string("STEP_1"));
        // Back becomes disabled again once the first topic of the history is reached.
        QVERIFY(!W.BackButton()->isEnabled());
        QTest::keyClick(W.windowHandle(), Qt::Key_Left, Qt::AltModifier);
        // A further Alt+Left at the start of the history changes nothing.
        QCOMPARE(W.CurrentTopicId(), std::string("STEP_1"));
        // A link to a missing topic shows the problem; Back leads out of it.
        emit W.Browser()->anchorClicked(QUrl(QStringLiteral("#NOWHERE")));
        QCOMPARE(W.CurrentTopicId(), std::string());
        W.Back();
        // The error page is left by Back, which returns to the topic shown before the failed link.
        QCOMPARE(W.CurrentTopicId(), std::string("STEP_1"));
    }

    void screenshotOfAShippedTopic() {
        THelpWindow& W = THelpWindow::Instance();
        // STEP_6 is shown first so that the captured window has Back enabled.
        QVERIFY(W.ShowTopic(ShippedHelpFile().toStdString(), "STEP_6"));
        QVERIFY(W.ShowTopic(ShippedHelpFile().toStdString(), "ADVANCED_SETTINGS"));
        QCOMPARE(W.windowTitle(), QStringLiteral("Advanced settings"));
        QVERIFY(W.BackButton()->isEnabled());
        QVERIFY(SaveScreenshot(W, QStringLiteral("help_window")));
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs every private slot.
QTEST_MAIN(HelpWindowTest)
#include "HelpWindow_test.moc"
