// A run from the Finish button through the dialog: progress, Cancel from inside the
// message pump, the error-log box, the browser request and the save, the after-run
// state, and an error raised inside the run.
#include "FileAttrs.h"
#include "MainDlgFixture.h"

#include "BoxWatcher.h"
#include "FileSystem.h"
#include "HangLimit.h"
#include "HelpWindow.h"
#include "SeenControls.h"
#include "StandInOpener.h"

#include <QMessageBox>
#include <QScrollBar>
#include <QSet>
#include <QTextBrowser>
#include <QTimer>

#include <functional>

namespace {

// Calls Tick from the message pump while a run is going (every pass of the event loop).
class TPumpWatcher {
public:
    explicit TPumpWatcher(std::function<void()> Tick) {
        QObject::connect(&FTimer, &QTimer::timeout, std::move(Tick));
        FTimer.start(0);
    }

private:
    QTimer FTimer;
};

struct TRunFixture : TMainDlgFixture {
    std::string Pics;
    TRunFixture(int Pictures, const QStringList& Ini) {
        Pics = PictureFolder(Pictures);
        Sandbox.WriteIni(QStringList{"AlbumDirectory=" + QString::fromStdString(Pics),
                                     "AlbumFileName=album.html"} +
                         Ini);
        Painted();
        Dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(Dlg.get(), kHangLimitMs));
    }
    // From page 1: Next, Next (to page 3), then Finish.
    void FinishFromPageThree(std::function<void()> OnPageThree = nullptr) {
        Dlg->btnNext->click();
        Dlg->btnNext->click();
        QCOMPARE(Dlg->FCurrentPage, 3);
        if (OnPageThree) {
            OnPageThree();
        }
        Dlg->btnFinish->click();
    }
    // The browser request of a run goes to the desktop's opener on PATH.
    void UseDesktopOpener() { Dialogs.ShellOpenByDesktop = true; }
    std::string Page() const { return Pics + "/album.html"; }
    void CheckAfterRunState() {
        TMainDlg& D = *Dlg;
        QCOMPARE(D.FCurrentPage, 7);
        QVERIFY(!D.btnBegin->isHidden() && !D.btnClose->isHidden() && D.btnCancel->isHidden());
        QVERIFY(!D.btnNext->isEnabled() && D.btnBack->isEnabled() && D.btnFinish->isEnabled());
        QVERIFY(D.chkboxSaveSettings->isEnabled() && D.chkBoxLaunchDefaultBrowser->isEnabled() &&
                D.chkBoxExitAfterGenerating->isEnabled());
        QCOMPARE(Application().Cursor(), crDefault);
    }
};

} // namespace

class RunTest : public QObject {
    Q_OBJECT
private slots:
    void completeRunOpensBrowserThenSavesThenCloses();
    void cancelFromInsideTheMessagePump();
    void folderWithoutPicturesShowsTheLog();
    void errorInsideTheRunReachesTheErrorBox();
    void escDuringTheRunLetsItFinish();
    void closeDuringARunEndsTheProgramAfterItsClosingSteps();
    void laterPaintsDoNothing();
    void browserThatCannotStartIsReportedWithThePagePath();
    void sharedLettersAfterARunPressTheButtonsInFront();
    void dialogTakesInputWhileTheDesktopOpensThePage();
    void clickActsOnTheControlThatStandsThereWhenItIsMade();
    void closeAfterTheRunWaitsForTheDesktopsFailure();
    void closeAfterTheRunWaitsOnlyAShortTime();
    void closeWaitTakesNoInput();
    void boxOfTheRunBlocksTheDialogNotTheHelpWindow();
    void coveredButtonsTakeNoFocusAfterARun();
};

void RunTest::completeRunOpensBrowserThenSavesThenCloses() {
    TRunFixture F(3, {"LaunchDefaultBrowser=1", "SaveSettings=1", "ExitAfterGenerating=1",
                      "UseDefaultsOnPage4=0"});
    TMainDlg& D = *F.Dlg;
    QStringList Texts;
    bool Locked = true;
    bool Shot = false;
    TPumpWatcher Watch([&] {
        const QString T = D.lblProgressInfo->text();
        if (Texts.isEmpty() || Texts.last() != T) {
            Texts << T;
        }
        if (!D.btnCancel->isHidden()) { // inside the run
            Locked = Locked && !D.btnNext->isEnabled() && !D.btnBack->isEnabled() &&
                     !D.btnFinish->isEnabled() && !D.chkboxSaveSettings->isEnabled() &&
                     D.btnBegin->isHidden() && Application().Cursor() == crAppStart;
            if (!Shot && T.startsWith("Processing: 2/")) {
                QVERIFY(SaveScreenshot(D, "run-in-progress"));
                Shot = true;
            }
        }
    });
    // The browser is asked before the settings are saved.
    QString AlbumNameAtShellOpen = "not asked";
    F.Dialogs.OnCall = [&](const TDialogCall& Call) {
        if (Call.Kind == TDialogCall::ShellOpen) {
            AlbumNameAtShellOpen = F.Sandbox.IniValue("AlbumName");
        }
    };
    // A page-3 value changed before Finish is used by the run and saved.
    F.FinishFromPageThree([&] { D.seditThumbsPerRow->SetValue(3); });
    QVERIFY(Shot);
    QVERIFY(Locked);
    QVERIFY(Texts.contains("Processing: 1/3"));
    QVERIFY(Texts.contains("Processing: 3/3"));
    QCOMPARE(F.Dialogs.Kinds(), std::vector<TDialogCall::TKind>{TDialogCall::ShellOpen});
    QCOMPARE(F.Dialogs.Calls[0].Text, std::string("album.html"));
    QCOMPARE(F.Dialogs.Calls[0].Directory, std::string());
    QCOMPARE(FirstPageName, std::string("album.html"));
    QCOMPARE(AlbumNameAtShellOpen, QString());
    QCOMPARE(F.Sandbox.IniValue("AlbumName"), QString("My Catalog [date]"));
    QCOMPARE(AlbumSettings.ThumbsPerRow, 3);
    QCOMPARE(F.Sandbox.IniValue("ThumbsPerRow"), QString("3"));
    QVERIFY(F.Sandbox.Exists("pics/album.html"));
    QVERIFY(!D.isVisible()); // closed
    F.CheckAfterRunState();
    D.show();
    QVERIFY(SaveScreenshot(D, "run-after"));
}

void RunTest::cancelFromInsideTheMessagePump() {
    TRunFixture F(4, {"LaunchDefaultBrowser=1", "SaveSettings=1", "ExitAfterGenerating=1"});
    TMainDlg& D = *F.Dlg;
    TPumpWatcher Watch([&] {
        if (!D.btnCancel->isHidden() && D.lblProgressInfo->text() == "Processing: 1/4") {
            D.btnCancel->click();
        }
    });
    F.FinishFromPageThree();
    QCOMPARE(D.lblProgressInfo->Text(), std::string("Cancelled."));
    QCOMPARE(D.ProgressBar1->Max(), 0);
    QVERIFY(F.Dialogs.Calls.empty());                     // no log box, no browser
    QCOMPARE(F.Sandbox.IniValue("AlbumName"), QString()); // not saved
    QVERIFY(D.isVisible());
    F.CheckAfterRunState();
    QVERIFY(SaveScreenshot(D, "run-cancelled"));
}

void RunTest::folderWithoutPicturesShowsTheLog() {
    TRunFixture F(0, {"LaunchDefaultBrowser=1"});
    TMainDlg& D = *F.Dlg;
    F.FinishFromPageThree();
    QCOMPARE(F.Dialogs.Kinds(), std::vector<TDialogCall::TKind>{TDialogCall::Warning});
    QCOMPARE(F.Dialogs.Calls[0].Text,
             std::string("Selected directory does not contain supported image files !\r"));
    QCOMPARE(D.lblProgressInfo->Text(), std::string("Cancelled."));
    QVERIFY(D.isVisible());
    F.CheckAfterRunState();
    // Begin goes back to page 1 with the stored values.
    D.btnBegin->click();
    QCOMPARE(D.FCurrentPage, 1);
    QCOMPARE(D.lblProgressInfo->Text(), std::string("Waiting for user input..."));
}

void RunTest::errorInsideTheRunReachesTheErrorBox() {
    TRunFixture F(1, {"LaunchDefaultBrowser=1", "SaveSettings=1"});
    TMainDlg& D = *F.Dlg;
    F.Sandbox.WriteFile("pics/album.html", "old");
    FileSetAttr(F.Sandbox.Path("pics/album.html"), faReadOnly);
    F.Dialogs.ConfirmAnswers = {true}; // overwrite: the deletion fails without a word
    F.FinishFromPageThree();
    QCOMPARE(F.Dialogs.Kinds(),
             (std::vector<TDialogCall::TKind>{TDialogCall::Confirm, TDialogCall::Error}));
    QCOMPARE(F.Dialogs.Calls[1].Title, std::string("Lumivar"));
    QVERIFY(F.Dialogs.Calls[1].Text.find("album.html") != std::string::npos);
    QVERIFY(D.lblProgressInfo->Text() != "Cancelled.");
    QCOMPARE(F.Sandbox.IniValue("AlbumName"), QString());
    QVERIFY(D.isVisible());
    F.CheckAfterRunState();
}

void RunTest::escDuringTheRunLetsItFinish() {
    // Closing does not cancel: the run and its closing steps finish, then the dialog is
    // gone.
    TRunFixture F(3, {"LaunchDefaultBrowser=1", "SaveSettings=1", "ExitAfterGenerating=0"});
    TMainDlg& D = *F.Dlg;
    TPumpWatcher Watch([&] {
        if (D.isVisible() && D.lblProgressInfo->text() == "Processing: 1/3") {
            QTest::keyClick(&D, Qt::Key_Escape);
        }
    });
    F.FinishFromPageThree();
    QVERIFY(!D.isVisible());
    QVERIFY(!Cancelled);
    QVERIFY(F.Sandbox.Exists("pics/album.html"));
    QCOMPARE(F.Dialogs.Kinds(), std::vector<TDialogCall::TKind>{TDialogCall::ShellOpen});
    QCOMPARE(F.Sandbox.IniValue("AlbumName"), QString("My Catalog [date]"));
    F.CheckAfterRunState();
}

void RunTest::closeDuringARunEndsTheProgramAfterItsClosingSteps() {
    // As in the program: the message loop runs, and closing the main dialog ends it. The
    // log box of a failed run then closes at once instead of waiting for the user.
    TRunFixture F(0, {});
    TMainDlg& D = *F.Dlg;
    QObject::connect(&D, &QDialog::finished, qApp, &QCoreApplication::quit);
    bool BoxWaited = false;
    F.Dialogs.OnCall = [&](const TDialogCall& Call) {
        if (Call.Kind != TDialogCall::Warning) {
            return;
        }
        QMessageBox Box(QMessageBox::Warning, "Warning", QString::fromStdString(Call.Text));
        // A user who never answers: only a box that waits for one meets the limit.
        QTimer::singleShot(kHangLimitMs, &Box, [&] {
            BoxWaited = true;
            Box.reject();
        });
        Box.exec();
    };
    bool Pressed = false;
    TPumpWatcher Watch([&] {
        if (!Pressed && !D.btnCancel->isHidden()) { // inside the run
            Pressed = true;
            QTest::keyClick(&D, Qt::Key_Escape);
        }
    });
    QTimer::singleShot(0, [&] { F.FinishFromPageThree(); });
    bool Ended = true;
    QTimer::singleShot(kHangLimitMs, qApp, [&] {
        Ended = false;
        QCoreApplication::quit();
    });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(Pressed);
    QVERIFY(Ended);
    QCOMPARE(F.Dialogs.Kinds(), std::vector<TDialogCall::TKind>{TDialogCall::Warning});
    QVERIFY(!BoxWaited);
    QCOMPARE(D.lblProgressInfo->Text(), std::string("Cancelled."));
    F.CheckAfterRunState();
}

void RunTest::laterPaintsDoNothing() {
    TRunFixture F(0, {});
    TMainDlg& D = *F.Dlg;
    QVERIFY(!D.FFirstPaint);
    D.editAlbumName->SetText("typed");
    D.repaint();
    QCoreApplication::processEvents();
    D.FormPaint();
    QCOMPARE(D.editAlbumName->Text(), std::string("typed"));
}

void RunTest::browserThatCannotStartIsReportedWithThePagePath() {
    TRunFixture F(2, {"LaunchDefaultBrowser=1", "SaveSettings=1", "ExitAfterGenerating=1"});
    TMainDlg& D = *F.Dlg;
    F.Dialogs.ShellOpenAnswers = {false}; // the desktop reports that it could not open it
    const QByteArray Ini = F.Sandbox.ReadFile("Settings.ini");
    bool OpenAtWarning = false;
    bool UnsavedAtWarning = false;
    F.Dialogs.OnCall = [&](const TDialogCall& Call) {
        if (Call.Kind == TDialogCall::Warning) {
            OpenAtWarning = D.isVisible();
            UnsavedAtWarning = F.Sandbox.ReadFile("Settings.ini") == Ini;
        }
    };
    F.FinishFromPageThree();
    QCOMPARE(F.Dialogs.Kinds(),
             (std::vector<TDialogCall::TKind>{TDialogCall::ShellOpen, TDialogCall::Warning}));
    const std::string Text = F.Dialogs.Texts(TDialogCall::Warning).at(0);
    QVERIFY2(Text.find("\r" + F.Pics + "/album.html") != std::string::npos, Text.c_str());
    // Shown before the program goes on: the settings saved, then the dialog closed.
    QVERIFY(OpenAtWarning && UnsavedAtWarning);
    QVERIFY(F.Sandbox.ReadFile("Settings.ini") != Ini);
    QVERIFY(!D.isVisible());
    F.CheckAfterRunState();
}

void RunTest::sharedLettersAfterARunPressTheButtonsInFront() {
    // Begin and Close stand in front of Back and Finish, which stay enabled; Alt+B and
    // Alt+C press the button the user sees, at the first stroke.
    TRunFixture F(1, {"LaunchDefaultBrowser=0", "SaveSettings=0", "ExitAfterGenerating=0"});
    TMainDlg& D = *F.Dlg;
    const QByteArray Ini = F.Sandbox.ReadFile("Settings.ini");
    F.FinishFromPageThree();
    F.CheckAfterRunState();
    QVERIFY(QTest::qWaitForWindowActive(&D, kHangLimitMs));
    QWidget* Focus = QApplication::focusWidget();
    QTest::keyClick(Focus ? Focus : &D, Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(D.FCurrentPage, 1, kHangLimitMs);
    QVERIFY(D.btnBegin->isHidden() && D.btnClose->isHidden());
    QVERIFY(!D.btnBack->isEnabled());
    // Alt+C with Close in front of Finish closes (Cancel is hidden after the run).
    F.Dialogs.ConfirmAnswers = {true}; // overwrite the album just made
    F.FinishFromPageThree();
    F.CheckAfterRunState();
    Focus = QApplication::focusWidget();
    QTest::keyClick(Focus ? Focus : &D, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!D.isVisible(), kHangLimitMs);
    QCOMPARE(F.Sandbox.ReadFile("Settings.ini"), Ini);
}

void RunTest::dialogTakesInputWhileTheDesktopOpensThePage() {
    // A desktop that takes its time, then fails long after the run.
    TStandInOpener Opener(TStandInOpener::kHeld);
    TRunFixture F(2, {"LaunchDefaultBrowser=1", "SaveSettings=1", "ExitAfterGenerating=0"});
    F.UseDesktopOpener();
    TMainDlg& D = *F.Dlg;
    QVERIFY(QTest::qWaitForWindowActive(&D, kHangLimitMs));
    F.FinishFromPageThree(); // back at once, the desktop still at work
    QTRY_COMPARE_WITH_TIMEOUT(Opener.AskedFor(), QString::fromStdString(F.Page()), kHangLimitMs);
    QVERIFY(D.DesktopOpening());
    F.CheckAfterRunState();
    QCOMPARE(F.Sandbox.IniValue("AlbumName"), QString("My Catalog [date]"));
    // A key typed meanwhile acts at once: Alt+B presses Begin.
    QTest::keyClick(D.windowHandle(), Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(D.FCurrentPage, 1, kHangLimitMs);
    QVERIFY(D.DesktopOpening());
    QVERIFY(F.Dialogs.Texts(TDialogCall::Warning).empty());
    // The late failure still tells where the album is.
    Opener.Release(TStandInOpener::kFailed);
    QTRY_VERIFY_WITH_TIMEOUT(!D.DesktopOpening(), kHangLimitMs);
    const std::vector<std::string> Warnings = F.Dialogs.Texts(TDialogCall::Warning);
    QCOMPARE(Warnings.size(), std::size_t(1));
    QVERIFY2(Warnings[0].find("\r" + F.Page()) != std::string::npos, Warnings[0].c_str());
    QVERIFY(D.isVisible());
}

void RunTest::clickActsOnTheControlThatStandsThereWhenItIsMade() {
    TStandInOpener Opener(TStandInOpener::kHeld);
    TRunFixture F(4, {"LaunchDefaultBrowser=1", "SaveSettings=0", "ExitAfterGenerating=0"});
    F.UseDesktopOpener();
    TMainDlg& D = *F.Dlg;
    QVERIFY(QTest::qWaitForWindowActive(&D, kHangLimitMs));
    const QPoint CancelsPlace = D.btnCancel->geometry().center();
    // During the run Cancel stands there: a click on it cancels at once.
    bool Clicked = false;
    TPumpWatcher Watch([&] {
        if (!Clicked && !D.btnCancel->isHidden() &&
            D.lblProgressInfo->text() == "Processing: 1/4") {
            Clicked = true;
            QTest::mouseClick(D.windowHandle(), Qt::LeftButton, {}, CancelsPlace);
        }
    });
    F.FinishFromPageThree();
    QVERIFY(Clicked);
    QVERIFY(Cancelled);
    QCOMPARE(D.lblProgressInfo->Text(), std::string("Cancelled."));
    QVERIFY(Opener.Asked().isEmpty());
    // A complete run: while the desktop opens the page, Close stands in that place, and
    // a click there closes at once, without waiting for the desktop.
    QTest::mouseClick(D.btnFinish, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Opener.AskedFor(), QString::fromStdString(F.Page()), kHangLimitMs);
    QVERIFY(D.btnCancel->isHidden());
    QCOMPARE(D.childAt(CancelsPlace), static_cast<QWidget*>(D.btnClose));
    QTest::mouseClick(D.windowHandle(), Qt::LeftButton, {}, CancelsPlace);
    QVERIFY(!D.isVisible());
    QVERIFY(D.DesktopOpening());
    // Nobody is left to tell when the desktop fails after the close.
    Opener.Release(TStandInOpener::kFailed);
    QTRY_VERIFY_WITH_TIMEOUT(!D.DesktopOpening(), kHangLimitMs);
    QVERIFY(F.Dialogs.Texts(TDialogCall::Warning).empty());
}

void RunTest::closeAfterTheRunWaitsForTheDesktopsFailure() {
    TStandInOpener Opener(TStandInOpener::kHeld);
    TRunFixture F(1, {"LaunchDefaultBrowser=1", "SaveSettings=1", "ExitAfterGenerating=1"});
    F.UseDesktopOpener();
    TMainDlg& D = *F.Dlg;
    bool OpenAtWarning = false;
    F.Dialogs.OnCall = [&](const TDialogCall& Call) {
        if (Call.Kind == TDialogCall::Warning) {
            OpenAtWarning = D.isVisible() && Application().Cursor() == crAppStart;
        }
    };
    F.FinishFromPageThree();
    // Still open while the desktop works, with the busy pointer; the settings are saved.
    QTRY_COMPARE_WITH_TIMEOUT(Opener.AskedFor(), QString::fromStdString(F.Page()), kHangLimitMs);
    QVERIFY(D.isVisible());
    QCOMPARE(Application().Cursor(), crAppStart);
    QCOMPARE(F.Sandbox.IniValue("AlbumName"), QString("My Catalog [date]"));
    Opener.Release(TStandInOpener::kNoProgram);
    QTRY_VERIFY_WITH_TIMEOUT(!D.isVisible(), kHangLimitMs);
    QCOMPARE(F.Dialogs.Texts(TDialogCall::Warning).size(), std::size_t(1));
    QVERIFY(OpenAtWarning);
    QCOMPARE(Application().Cursor(), crDefault);
}

void RunTest::closeAfterTheRunWaitsOnlyAShortTime() {
    // A desktop that keeps the browser in the foreground never answers while it runs.
    TStandInOpener Opener(TStandInOpener::kHeld);
    TRunFixture F(1, {"LaunchDefaultBrowser=1", "SaveSettings=0", "ExitAfterGenerating=1"});
    F.UseDesktopOpener();
    TMainDlg& D = *F.Dlg;
    D.FCloseWaitMs = 50;
    F.FinishFromPageThree();
    QTRY_VERIFY_WITH_TIMEOUT(!D.isVisible(), kHangLimitMs);
    QVERIFY(D.DesktopOpening());
    QCOMPARE(Application().Cursor(), crDefault);
    QVERIFY(F.Dialogs.Texts(TDialogCall::Warning).empty());
}

void RunTest::closeWaitTakesNoInput() {
    // While the program waits for the desktop before it closes, nothing the user does
    // starts anything: not Begin and then Finish, nor their letters, Esc, Enter or the
    // close box. It closes once, when the desktop answers, with the album of its run whole.
    TStandInOpener Opener(TStandInOpener::kHeld);
    TRunFixture F(2, {"LaunchDefaultBrowser=1", "SaveSettings=0", "ExitAfterGenerating=1"});
    F.UseDesktopOpener();
    TMainDlg& D = *F.Dlg;
    int Closes = 0;
    QObject::connect(&D, &QDialog::finished, [&] { ++Closes; });
    QVERIFY(QTest::qWaitForWindowActive(&D, kHangLimitMs));
    F.FinishFromPageThree();
    QTRY_COMPARE_WITH_TIMEOUT(Opener.AskedFor(), QString::fromStdString(F.Page()), kHangLimitMs);
    QVERIFY(D.isVisible() && D.DesktopOpening());
    QCOMPARE(Application().Cursor(), crAppStart);
    const QByteArray Album = F.Sandbox.ReadFile("pics/album.html");
    QTest::mouseClick(D.btnBegin, Qt::LeftButton);
    QTest::mouseClick(D.btnFinish, Qt::LeftButton);
    for (const Qt::Key Letter : {Qt::Key_B, Qt::Key_F, Qt::Key_C, Qt::Key_H}) {
        QTest::keyClick(D.windowHandle(), Letter, Qt::AltModifier);
    }
    for (const Qt::Key Key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_F1, Qt::Key_Escape}) {
        QTest::keyClick(D.windowHandle(), Key);
    }
    D.windowHandle()->close(); // the close box
    QCoreApplication::processEvents();
    QVERIFY(D.isVisible());
    QCOMPARE(D.FCurrentPage, 7);
    QVERIFY(!D.btnBegin->isHidden() && !D.btnClose->isHidden());
    QCOMPARE(Application().Cursor(), crAppStart);
    QVERIFY(F.Dialogs.Calls.size() == 1 && F.Dialogs.Calls[0].Kind == TDialogCall::ShellOpen);
    QCOMPARE(Closes, 0);

    Opener.Release(TStandInOpener::kOpened);
    QTRY_VERIFY_WITH_TIMEOUT(!D.isVisible(), kHangLimitMs);
    QCoreApplication::processEvents();
    QCOMPARE(Closes, 1);
    QCOMPARE(Opener.Asked().size(), 1);
    QCOMPARE(F.Sandbox.ReadFile("pics/album.html"), Album);
    const QStringList Thumbnails = QDir(QString::fromStdString(AlbumSettings.ThumbDirectory))
                                       .entryList({"*.jpg"}, QDir::Files);
    QCOMPARE(Thumbnails.size(), 2);
    QCOMPARE(Application().Cursor(), crDefault);
}

void RunTest::boxOfTheRunBlocksTheDialogNotTheHelpWindow() {
    // The real boxes and help window; a folder without pictures ends the run with the
    // log's warning box, raised while the help window has the focus.
    TRunFixture F(0, {});
    QVERIFY(QFile::copy(LV_SOURCE_DIR "/resources/lumivar.hlp",
                        QString::fromStdString(F.Sandbox.Path("lumivar.hlp"))));
    TUseDialogService Real(DefaultDialogService());
    TMainDlg& D = *F.Dlg;
    Application().HelpJump("STEP_7");
    const QPointer<THelpWindow> Help(&THelpWindow::Instance());
    const auto CloseHelp = qScopeGuard([&] {
        if (Help) {
            Help->close();
        }
    });
    QVERIFY(QTest::qWaitForWindowActive(Help.data(), kHangLimitMs));
    QWidget* Owner = nullptr;
    bool HelpScrolled = false;
    bool DialogStayed = false;
    TBoxWatcher Boxes([&](QMessageBox& Box) {
        Owner = Box.parentWidget();
        QScrollBar* Bar = Help->Browser()->verticalScrollBar();
        QTest::keyClick(Help->windowHandle(), Qt::Key_PageDown);
        HelpScrolled = Bar->maximum() > 0 && Bar->value() > 0;
        QTest::keyClick(D.windowHandle(), Qt::Key_Escape); // Esc presses the hidden Exit
        DialogStayed = D.isVisible();
        QTest::keyClick(Box.windowHandle(), Qt::Key_Return);
    });
    F.FinishFromPageThree();
    QCOMPARE(Boxes.Shown(), 1);
    QCOMPARE(Owner, static_cast<QWidget*>(&D));
    QVERIFY(HelpScrolled);
    QVERIFY(DialogStayed);
    QVERIFY(D.isVisible());
    QCOMPARE(D.lblProgressInfo->Text(), std::string("Cancelled."));
}

void RunTest::coveredButtonsTakeNoFocusAfterARun() {
    // Begin and Close stand in front of Back and Finish, which stay enabled.
    TRunFixture F(1, {"LaunchDefaultBrowser=0", "SaveSettings=0", "ExitAfterGenerating=0"});
    TMainDlg& D = *F.Dlg;
    QVERIFY(QTest::qWaitForWindowActive(&D, kHangLimitMs));
    D.btnNext->click();
    D.btnNext->click();
    // Finish clicked with the mouse takes the focus, as a button does; Cancel, then
    // Close cover it, and the focus goes on to a control the user sees.
    QTest::mouseClick(D.btnFinish, Qt::LeftButton);
    F.CheckAfterRunState();
    QVERIFY(SeenByUser(QApplication::focusWidget()));
    QVERIFY(QFile::remove(QString::fromStdString(F.Page())));
    for (const Qt::Key Key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QSet<QWidget*> Reached;
        for (int I = 0; I < 20; ++I) {
            QTest::keyClick(QApplication::focusWidget(), Key);
            Reached << QApplication::focusWidget();
        }
        QVERIFY(Reached.contains(D.btnBegin) && Reached.contains(D.btnClose));
        QVERIFY(!Reached.contains(D.btnBack) && !Reached.contains(D.btnFinish));
    }
    // Finish's letter and Space reach it no more, not even when the program gives it
    // the focus: no new run.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    D.btnFinish->setFocus();
    QTest::keyClick(D.btnFinish, Qt::Key_Space);
    QVERIFY(!F.Sandbox.Exists("pics/album.html"));
    // The focus went to Close, in front of it; Space there acts on what the user sees.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(D.btnClose),
                              kHangLimitMs);
    QTest::keyClick(D.btnClose, Qt::Key_Space);
    QVERIFY(!D.isVisible());
    QVERIFY(!F.Sandbox.Exists("pics/album.html"));
}

QTEST_MAIN(RunTest)
#include "Run_test.moc"
