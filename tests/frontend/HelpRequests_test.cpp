// Help asked for from the wizard's windows: the help window stays usable over the modal
// advanced settings dialog, and the help texts name the controls as the windows show them.
#include "MainDlgFixture.h"

#include "AdvsetFrm.h"
#include "HangLimit.h"
#include "HelpCaptions.h"
#include "HelpWindow.h"

#include <QAbstractButton>
#include <QPointer>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>

class HelpRequestsTest : public QObject {
    Q_OBJECT
private slots:
    void helpFromTheModalAdvancedSettingsTakesInput();
    void textsNameTheControlsAsShown();
    void controlsNamedInEachTopicAreShownSo_data();
    void controlsNamedInEachTopicAreShownSo();
    void commandLineParagraphTellsOfQuestionsAndRunsWithoutAScreen();
};

void HelpRequestsTest::helpFromTheModalAdvancedSettingsTakesInput() {
    // The real help path: no recording service.
    TSandbox Sandbox(TSandbox::kProgramFolder, "velaro");
    TWizardState Wizard;
    QVERIFY(QFile::copy(LV_SOURCE_DIR "/resources/lumivar.hlp",
                        QString::fromStdString(Sandbox.Path("lumivar.hlp"))));
    TMainDlg D;
    D.show();
    QVERIFY(QTest::qWaitForWindowActive(&D, kHangLimitMs));
    D.FCurrentPage = 6;
    D.ShowPage(6);
    TAdvSetDlg* Adv = D.AdvancedSettings();
    bool Checked = false;
    const auto Check = [&] {
        QVERIFY(QTest::qWaitForWindowActive(Adv, kHangLimitMs));
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(Adv));
        QTest::mouseClick(Adv->btnHelp, Qt::LeftButton);
        THelpWindow& Help = THelpWindow::Instance();
        QVERIFY(QTest::qWaitForWindowActive(&Help, kHangLimitMs));
        QCOMPARE(Help.CurrentTopicId(), std::string("ADVANCED_SETTINGS"));
        QVERIFY(!Help.windowHandle()->isModal());
        const QPoint Off = Help.frameGeometry().center() - Adv->frameGeometry().center();
        QVERIFY(Off.manhattanLength() <= 4);
        // Keys through the window system, as typed: they reach the help window.
        QScrollBar* Bar = Help.Browser()->verticalScrollBar();
        QVERIFY(Bar->maximum() > 0);
        QTest::keyClick(Help.windowHandle(), Qt::Key_PageDown);
        QTRY_VERIFY_WITH_TIMEOUT(Bar->value() > 0, kHangLimitMs);
        // Closing deletes the window, so it is watched through a guarded pointer.
        const QPointer<THelpWindow> Watched(&Help);
        QTest::keyClick(Help.windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!Watched || !Watched->isVisible(), kHangLimitMs);
        // The dialog is still the modal one, and takes Esc itself.
        QVERIFY(Adv->isVisible());
        Checked = true;
    };
    QTimer::singleShot(0, [&] {
        Check();
        Adv->reject(); // never left open, whatever failed
    });
    QTest::mouseClick(D.btnAdvancedSettings, Qt::LeftButton);
    QVERIFY(Checked);
    QVERIFY(!Adv->isVisible());
}

void HelpRequestsTest::textsNameTheControlsAsShown() {
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    QStringList Missing;
    const auto Hold = [&](const QWidget* Window, const char* Topic) {
        const QString Text = ShippedTopicText(Topic);
        QVERIFY2(!Text.isEmpty(), Topic);
        for (const QString& Caption : ShownCaptions(Window)) {
            if (!Text.contains(Caption)) {
                Missing << QString("%1: %2").arg(Topic, Caption);
            }
        }
    };
    for (int P = 1; P <= 7; ++P) {
        Hold(D.Page(P), qPrintable(QString("STEP_%1").arg(P)));
    }
    Hold(D.AdvancedSettings(), "ADVANCED_SETTINGS");
    QVERIFY2(Missing.isEmpty(), qPrintable(Missing.join("; ")));
    QVERIFY(!ShippedTopicText("STEP_7").contains("Exit after generating"));
}

void HelpRequestsTest::controlsNamedInEachTopicAreShownSo_data() {
    QTest::addColumn<QString>("Topic");
    QTest::addColumn<int>("Page"); // 0: the advanced settings dialog
    for (int P = 1; P <= 7; ++P) {
        const QString Topic = QString("STEP_%1").arg(P);
        QTest::newRow(qPrintable(Topic)) << Topic << P;
    }
    QTest::newRow("ADVANCED_SETTINGS") << "ADVANCED_SETTINGS" << 0;
}

void HelpRequestsTest::controlsNamedInEachTopicAreShownSo() {
    // Each control a topic names is named by its caption as the window shows it: the
    // page's own, the button row's, or a box's buttons.
    QFETCH(QString, Topic);
    QFETCH(int, Page);
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    QStringList Shown = QStringList{"Yes", "No", "OK"};
    if (Page == 0) {
        Shown << ControlCaptions(D.AdvancedSettings());
    } else {
        Shown << ControlCaptions(D.Page(Page));
        for (QAbstractButton* B : D.findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
            Shown << CaptionText(B);
        }
    }
    const QStringList Named = NamedInTopic(qPrintable(Topic));
    QVERIFY(!Named.isEmpty());
    QStringList Missing;
    for (const QString& Name : Named) {
        // A caption of two sentences may be named by its first.
        const bool Found = std::any_of(Shown.begin(), Shown.end(), [&](const QString& Caption) {
            return Caption == Name || Caption.startsWith(Name + ". ");
        });
        if (!Found) {
            Missing << Name;
        }
    }
    QVERIFY2(Missing.isEmpty(), qPrintable(Missing.join("; ")));
}

void HelpRequestsTest::commandLineParagraphTellsOfQuestionsAndRunsWithoutAScreen() {
    const QString Text = ShippedTopicText("STEP_7");
    for (const char* Part :
         {"velaro /path/to/pictures", "page checks still ask their questions", "DISPLAY",
          "standard error", "answered No", "0 when the catalog was made", "1 when it was not",
          "2 when Lumivar could not start"}) {
        QVERIFY2(Text.contains(Part), Part);
    }
}

QTEST_MAIN(HelpRequestsTest)
#include "HelpRequests_test.moc"
