// The command-line run: a folder as first argument generates without the wizard, never
// opens the browser or saves the settings, and ends the program; a failed page check
// keeps the dialog open, and later runs still count as command-line runs. The exit status
// is read as the main block returns it.
#include "HangLimit.h"
#include "MainDlgFixture.h"

#include <QProcess>

#include <unistd.h>

#include <cstdio>
#include <functional>

namespace {

// What Step writes on standard error (file descriptor 2).
std::string StandardErrorOf(const std::function<void()>& Step) {
    std::fflush(stderr);
    std::FILE* Capture = std::tmpfile();
    const int Saved = dup(2);
    dup2(fileno(Capture), 2);
    Step();
    std::fflush(stderr);
    dup2(Saved, 2);
    close(Saved);
    std::rewind(Capture);
    std::string Text;
    for (int C = std::fgetc(Capture); C != EOF; C = std::fgetc(Capture)) {
        Text += static_cast<char>(C);
    }
    std::fclose(Capture);
    return Text;
}

struct TCommandLineFixture : TMainDlgFixture {
    std::string Pics;
    TCommandLineFixture(int Pictures, const QStringList& Ini) {
        Pics = PictureFolder(Pictures);
        Sandbox.WriteIni(QStringList{"AlbumFileName=album.html"} + Ini);
        Wizard.SetCommandLine(Pics);
        Create();
        Dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(Dlg.get(), kHangLimitMs));
    }
};

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void runsWithoutBrowserOrSaveAndCloses();
    void failedCheckKeepsDialogAndLaterRunsStayCommandLine();
    void completeRunAfterFailedCheckFollowsTheLoadedBoxes();
    void firstPaintStartsTheRun();
    void programGeneratesAndExits();
    void nameFromTheSettingsIsKeptAsLoaded();
    void wizardEndsWithZeroWhateverItsRunsDid();
};

void CommandLineTest::runsWithoutBrowserOrSaveAndCloses() {
    TCommandLineFixture F(2, {"LaunchDefaultBrowser=1", "SaveSettings=1", "ExitAfterGenerating=0"});
    const QByteArray Ini = F.Sandbox.ReadFile("Settings.ini");
    F.Dlg->FormPaint();
    TMainDlg& D = *F.Dlg;
    QCOMPARE(D.editAlbumDirectory->Text(), F.Pics);
    QVERIFY(F.Sandbox.Exists("pics/album.html"));
    QVERIFY(F.Dialogs.Calls.empty()); // no browser request
    QCOMPARE(F.Sandbox.ReadFile("Settings.ini"), Ini);
    QVERIFY(!D.isVisible());
    QCOMPARE(D.chkBoxLaunchDefaultBrowser->State(), cbUnchecked);
    QCOMPARE(D.chkboxSaveSettings->State(), cbUnchecked);
    QCOMPARE(D.chkBoxExitAfterGenerating->State(), cbChecked);
    QCOMPARE(D.ExitStatus(), 0);
}

void CommandLineTest::failedCheckKeepsDialogAndLaterRunsStayCommandLine() {
    TCommandLineFixture F(0, {"LaunchDefaultBrowser=1"});
    F.Sandbox.WriteFile("pics/album.html", "earlier");
    F.Dialogs.ConfirmAnswers = {false}; // keep the existing album file
    F.Dlg->FormPaint();
    TMainDlg& D = *F.Dlg;
    QCOMPARE(D.FCurrentPage, 1);
    QVERIFY(D.isVisible());
    QCOMPARE(D.editAlbumDirectory->Text(), F.Pics);
    QVERIFY(F.Sandbox.Exists("pics/album.html"));
    QCOMPARE(D.ExitStatus(), 1); // closed now, the program would end with 1
    // Used interactively from then on; a failed run (no pictures) shows no log box, puts
    // the log on standard error and ends the program, as a command-line run.
    F.Dialogs.Calls.clear();
    F.Dialogs.ConfirmAnswers = {true};
    D.btnNext->click();
    D.btnNext->click();
    const std::string Err = StandardErrorOf([&] { D.btnFinish->click(); });
    QCOMPARE(Err, std::string("Selected directory does not contain supported image files !\n"));
    QCOMPARE(F.Dialogs.Kinds(), std::vector<TDialogCall::TKind>{TDialogCall::Confirm});
    QCOMPARE(D.lblProgressInfo->Text(), std::string("Cancelled."));
    QVERIFY(!D.isVisible());
    QCOMPARE(D.ExitStatus(), 1);
}

void CommandLineTest::completeRunAfterFailedCheckFollowsTheLoadedBoxes() {
    TCommandLineFixture F(1, {"LaunchDefaultBrowser=1", "SaveSettings=1", "ExitAfterGenerating=0"});
    F.Sandbox.WriteFile("pics/album.html", "earlier");
    F.Dialogs.ConfirmAnswers = {false};
    F.Dlg->FormPaint();
    TMainDlg& D = *F.Dlg;
    QCOMPARE(D.FCurrentPage, 1);
    // The boxes of page 7 are set for the command line only when its run starts.
    F.Dialogs.Calls.clear();
    F.Dialogs.ConfirmAnswers = {true};
    D.btnNext->click();
    D.btnNext->click();
    D.btnFinish->click();
    QCOMPARE(F.Dialogs.Kinds(),
             (std::vector<TDialogCall::TKind>{TDialogCall::Confirm, TDialogCall::ShellOpen}));
    QCOMPARE(F.Sandbox.IniValue("AlbumDirectory"), QString::fromStdString(F.Pics));
    QVERIFY(D.isVisible());
    QVERIFY(!D.btnBegin->isHidden());
    QCOMPARE(D.ExitStatus(), 0); // a later complete run
}

void CommandLineTest::firstPaintStartsTheRun() {
    // The paint event itself brings the run, once.
    TCommandLineFixture F(1, {});
    QTRY_VERIFY_WITH_TIMEOUT(!F.Dlg->FFirstPaint, kHangLimitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!F.Dlg->isVisible(), kHangLimitMs);
    QVERIFY(F.Sandbox.Exists("pics/album.html"));
}

void CommandLineTest::programGeneratesAndExits() {
    QTemporaryDir Dir;
    const QString Pics = Dir.path() + "/pics å";
    QDir().mkpath(Pics);
    for (const char* Name : {"a.jpg", "b.jpg"}) {
        QFile::copy(QString::fromStdString(SampleData("libjpeg-turbo-testimages/testorig.jpg")),
                    Pics + "/" + Name);
    }
    QString Program = LV_SCREENSHOT_DIR;
    Program.chop(QString("screenshots").size());
    Program += "velaro";
    QVERIFY(QFile::exists(Program));
    QProcess P;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("QT_QPA_PLATFORM", "offscreen");
    P.setProcessEnvironment(Env);
    P.start(Program, {Pics});
    QVERIFY(P.waitForFinished(kHangLimitMs));
    QCOMPARE(P.exitStatus(), QProcess::NormalExit);
    QCOMPARE(P.exitCode(), 0);
    const QStringList Pages = QDir(Pics).entryList({"*.html"});
    QCOMPARE(Pages.size(), 1);
}

void CommandLineTest::nameFromTheSettingsIsKeptAsLoaded() {
    // The walk hides page 1 while the album-name edit has the focus; that is no exit from
    // the edit, so photos.htm stays photos.htm in a one-page album.
    TMainDlgFixture F;
    const std::string Pics = F.PictureFolder(1);
    F.Sandbox.WriteIni({"AlbumFileName=photos.htm"});
    F.Wizard.SetCommandLine(Pics);
    TMainDlg& D = F.Create();
    D.FFirstPaint = false; // the first paint's work is started below, with the focus set
    D.show();
    QVERIFY(QTest::qWaitForWindowActive(&D, kHangLimitMs));
    D.editAlbumFileName->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(),
                              static_cast<QWidget*>(D.editAlbumFileName), kHangLimitMs);
    D.FFirstPaint = true;
    D.FormPaint();
    QVERIFY(!D.isVisible());
    QCOMPARE(D.editAlbumFileName->Text(), std::string("photos.htm"));
    QCOMPARE(QDir(QString::fromStdString(Pics)).entryList({"*.htm*"}), QStringList{"photos.htm"});
    QVERIFY(F.Dialogs.Calls.empty());
}

void CommandLineTest::wizardEndsWithZeroWhateverItsRunsDid() {
    // Without a folder on the command line the user has seen every outcome: a failed run
    // leaves the exit status at 0.
    TMainDlgFixture F;
    const std::string Pics = F.PictureFolder(0);
    F.Sandbox.WriteIni({"AlbumDirectory=" + QString::fromStdString(Pics), "AlbumFileName=a.html"});
    TMainDlg& D = F.Painted();
    QCOMPARE(D.ExitStatus(), 0); // closed before any run
    D.btnNext->click();
    D.btnNext->click();
    D.btnFinish->click();
    QCOMPARE(F.Dialogs.Kinds(), std::vector<TDialogCall::TKind>{TDialogCall::Warning}); // the log
    QCOMPARE(D.lblProgressInfo->Text(), std::string("Cancelled."));
    QCOMPARE(D.ExitStatus(), 0);
}

QTEST_MAIN(CommandLineTest)
#include "CommandLine_test.moc"
