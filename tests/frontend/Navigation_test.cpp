// Stepping between pages with their reloads, the walk of Finish, Begin, Close, Help and
// the choosers with their colour memory.
#include "FileAttrs.h"
#include "MainDlgFixture.h"

#include "AdvsetFrm.h"
#include "FileSystem.h"
#include "HangLimit.h"

// Each test body builds its own TMainDlgFixture, so no dialog state, sandbox file or recorded
// dialog call carries over from one test to the next.
class NavigationTest : public QObject {
    Q_OBJECT
private slots:
    void nextOnFailingPageOneStays();
    void backOnPageOneAndNextOnPageSevenDoNothing();
    void backReloadsPageLeftNextReloadsPageEntered();
    void backFromPageSixResetsAdvancedSettings();
    void finishWalkStopsOnFailingPage();
    void finishWalkReachesPageSeven();
    void helpOpensTopicOfPage();
    void f1AsksForContextNumber();
    void colourMemorySharedByChoosers();
    void folderBrowser();
    void fileChoosers();
    void beginReloadsEveryPage();
    void closeSavesWhenAsked_data();
    void closeSavesWhenAsked();
    void closeWithWriteFailureStaysOpen();
};

namespace {

// A sandbox whose checks pass: the picture folder is the sandbox, default.jpg exists.
TMainDlg& Passing(TMainDlgFixture& F, const QStringList& Extra = {}) {
    F.Sandbox.CopyPicture("default.jpg");
    // Extra lines come after AlbumDirectory, so a call with {"ThumbsPerRow=4"} writes a two-line
    // ini.
    F.Sandbox.WriteIni(QStringList{"AlbumDirectory=" + QString::fromStdString(F.Sandbox.Folder())} +
                       Extra);
    // Painted is called only after both files are written, so the dialog's first load of settings
    // sees them.
    return F.Painted();
}

} // namespace

// Page 1 fails because the typed folder does not exist. Next must not move, must keep both typed
// texts and must raise exactly one warning.
void NavigationTest::nextOnFailingPageOneStays() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    D.editAlbumDirectory->SetText("/no/such/folder");
    D.editAlbumFileName->SetText("typed.html");
    D.btnNext->click();
    QCOMPARE(D.FCurrentPage, 1);
    QVERIFY(D.gboxPage1->isVisibleTo(&D));
    QCOMPARE(D.editAlbumDirectory->Text(), std::string("/no/such/folder"));
    QCOMPARE(D.editAlbumFileName->Text(), std::string("typed.html"));
    QCOMPARE(F.Dialogs.Texts(TDialogCall::Warning).size(), std::size_t(1));
}

void NavigationTest::backOnPageOneAndNextOnPageSevenDoNothing() {
    TMainDlgFixture F;
    TMainDlg& D = Passing(F);
    D.editAlbumName->SetText("kept");
    D.StepPage(-1);
    QCOMPARE(D.FCurrentPage, 1);
    // Setting FCurrentPage and calling ShowPage jumps to a page without running any page checks,
    // as the other tests also do.
    D.FCurrentPage = 7;
    D.ShowPage(7);
    D.StepPage(1);
    QCOMPARE(D.FCurrentPage, 7);
    // Only -1 and 1 are expected to move the page, so 2 and 0 must leave it at 7.
    D.StepPage(2); // no other direction steps
    D.StepPage(0);
    QCOMPARE(D.FCurrentPage, 7);
    // The album name survives and no dialog of any kind is recorded, so none of these calls
    // reloaded settings or warned.
    QCOMPARE(D.editAlbumName->Text(), std::string("kept"));
    QVERIFY(F.Dialogs.Calls.empty());
}

void NavigationTest::backReloadsPageLeftNextReloadsPageEntered() {
    TMainDlgFixture F;
    TMainDlg& D = Passing(F, {"UseDefaultsOnPage4=0", "ThumbsPerRow=4"});
    D.FCurrentPage = 3;
    D.ShowPage(3);
    // 9 differs from the stored 4, so finding 9 later shows that page 3 was never reloaded.
    D.seditThumbsPerRow->SetValue(9); // page 3, kept when leaving forward
    D.btnNext->click();
    QCOMPARE(D.FCurrentPage, 4);
    D.rgrpSortBy->SetItemIndex(2);
    // Back reloads the page being left, so the 2 picked on page 4 is replaced by its stored 0.
    D.btnBack->click();
    QCOMPARE(D.FCurrentPage, 3);
    QVERIFY(D.gboxPage3->isVisibleTo(&D) && !D.gboxPage4->isVisibleTo(&D));
    QCOMPARE(D.rgrpSortBy->ItemIndex(), 0);    // page 4 reset
    QCOMPARE(D.seditThumbsPerRow->Value(), 9); // page 3 as left
    D.rgrpSortBy->SetItemIndex(1);
    // Next reloads the page it enters, so the 1 set just before goes back to 0, while page 3,
    // which is only left, keeps its 9.
    D.btnNext->click();
    QCOMPARE(D.rgrpSortBy->ItemIndex(), 0); // entered again: stored values
    QCOMPARE(D.seditThumbsPerRow->Value(), 9);
    QVERIFY(D.btnBack->isEnabled() && D.btnNext->isEnabled() && D.btnFinish->isEnabled());
}

// Going back from page 6 also resets the advanced settings. Both the stored FSlideShow and its
// checkbox return to cbUnchecked.
void NavigationTest::backFromPageSixResetsAdvancedSettings() {
    TMainDlgFixture F;
    TMainDlg& D = Passing(F);
    D.FCurrentPage = 6;
    D.ShowPage(6);
    D.UpdateNavButtons();
    TAdvSetDlg& A = *D.AdvancedSettings();
    A.chkboxSlideShow->SetState(cbChecked);
    // StoreSettings copies the checkbox into FSlideShow, which the next check confirms before Back
    // undoes it.
    A.StoreSettings();
    QCOMPARE(A.FSlideShow, cbChecked);
    D.btnBack->click();
    QCOMPARE(A.FSlideShow, cbUnchecked);
    QCOMPARE(A.chkboxSlideShow->State(), cbUnchecked);
}

void NavigationTest::finishWalkStopsOnFailingPage() {
    TMainDlgFixture F;
    // The background picture path does not exist, so the walk from page 3 fails on page 6, returns
    // false and shows one warning.
    TMainDlg& D = Passing(F, {"BgImage=/no/such/picture.jpg", "UseDefaultsOnPage4=0"});
    D.FCurrentPage = 3;
    D.ShowPage(3);
    // Page 4 is loaded and changed before the walk, so finding 0 afterwards shows that
    // AdvanceToLastPage reloads each page it enters instead of keeping what was on screen.
    D.LoadPageSettings(4);
    D.rgrpSortBy->SetItemIndex(2); // the walk loads page 4 afresh
    QVERIFY(!D.AdvanceToLastPage());
    QCOMPARE(D.FCurrentPage, 6);
    QVERIFY(D.gboxPage6->isVisibleTo(&D));
    QCOMPARE(D.rgrpSortBy->ItemIndex(), 0);
    QCOMPARE(F.Dialogs.Texts(TDialogCall::Warning).size(), std::size_t(1));
    // The help context follows the page the walk stopped on, 150 for page 6.
    QCOMPARE(D.HelpContext(), 150);
    QVERIFY(D.btnNext->isEnabled() && D.btnFinish->isEnabled());
}

void NavigationTest::finishWalkReachesPageSeven() {
    TMainDlgFixture F;
    TMainDlg& D = Passing(F);
    D.FCurrentPage = 3;
    D.ShowPage(3);
    // With every check passing, the walk from page 3 ends on page 7, where Next is disabled.
    QVERIFY(D.AdvanceToLastPage());
    QCOMPARE(D.FCurrentPage, 7);
    QVERIFY(D.gboxPage7->isVisibleTo(&D));
    QVERIFY(!D.btnNext->isEnabled());
    // Calling it again while already on page 7 still returns true.
    QVERIFY(D.AdvanceToLastPage()); // on page 7 at once
    QVERIFY(F.Dialogs.Calls.empty());
}

// Help asks for a topic named after the current page, STEP_4 for page 4, in lumivar.hlp inside the
// sandbox.
void NavigationTest::helpOpensTopicOfPage() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    D.FCurrentPage = 4;
    D.ShowPage(4);
    D.btnHelp->click();
    QCOMPARE(F.Dialogs.Calls.size(), std::size_t(1));
    QCOMPARE(F.Dialogs.Calls[0].HelpRequest.Topic, std::string("STEP_4"));
    QCOMPARE(F.Dialogs.Calls[0].HelpRequest.HelpFile, F.Sandbox.Path("lumivar.hlp"));
}

// F1 sends a numeric context instead of a topic name: 100 on page 1 and 160 on page 7, with the
// topic left empty.
void NavigationTest::f1AsksForContextNumber() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    D.show();
    // The key clicks go to the shown window, so the test waits until it is exposed and gives up
    // after kHangLimitMs.
    QVERIFY(QTest::qWaitForWindowExposed(&D, kHangLimitMs));
    QTest::keyClick(&D, Qt::Key_F1);
    D.FCurrentPage = 7;
    D.ShowPage(7);
    // This F1 is sent to a child control on page 7 and must still be recorded as the second help
    // call.
    QTest::keyClick(D.chkboxSaveSettings, Qt::Key_F1);
    QCOMPARE(F.Dialogs.Calls.size(), std::size_t(2));
    QCOMPARE(F.Dialogs.Calls[0].HelpRequest.Context, 100);
    QCOMPARE(F.Dialogs.Calls[1].HelpRequest.Context, 160);
    QCOMPARE(F.Dialogs.Calls[1].HelpRequest.Topic, std::string());
}

// The colour choosers share one remembered colour. Each chooser opens on the last colour picked by
// any chooser, starting at 0, and a cancel leaves both the memory and the swatch unchanged.
void NavigationTest::colourMemorySharedByChoosers() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    // Answers are used in call order, one per chooser, and std::nullopt acts as a cancel.
    F.Dialogs.ColorAnswers = {255, std::nullopt, 0x00FF00};
    D.btnSelectHeaderColorClick();
    QCOMPARE(D.editHeaderColor->Color(), 255);
    D.btnSelectLinkColorClick(); // cancelled
    QCOMPARE(D.editLinkColor->Color(), 16711680);
    D.btnSelectTableBgColorClick();
    QCOMPARE(D.editTableBgColor->Color(), 0x00FF00);
    const auto& C = F.Dialogs.Calls;
    QCOMPARE(C.size(), std::size_t(3));
    QCOMPARE(C[0].Color, 0);   // black before the first choice, not the swatch's colour
    QCOMPARE(C[1].Color, 255); // starts on red
    QCOMPARE(C[2].Color, 255); // a cancel keeps the memory
    // The six buttons reach their own swatches.
    F.Dialogs.ColorAnswers = {1, 2, 3, 4};
    // Answers 1 to 4 go out in call order, so each swatch holding its own number shows that each
    // button writes to its matching edit.
    D.btnSelectTextColorClick();
    D.btnSelectVLinkColorClick();
    D.btnSelectBgColorClick();
    D.btnSelectLinkColorClick();
    QCOMPARE(D.editTextColor->Color(), 1);
    QCOMPARE(D.editVLinkColor->Color(), 2);
    QCOMPARE(D.editBgColor->Color(), 3);
    QCOMPARE(D.editLinkColor->Color(), 4);
}

void NavigationTest::folderBrowser() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    const std::string Before = D.editAlbumDirectory->Text();
    // The first answer cancels and leaves the directory text unchanged. The second answer replaces
    // it.
    F.Dialogs.FolderAnswers = {std::nullopt, "/home/me/pics"};
    D.btnBrowseFolders->click();
    QCOMPARE(D.editAlbumDirectory->Text(), Before);
    D.btnBrowseFolders->click();
    QCOMPARE(D.editAlbumDirectory->Text(), std::string("/home/me/pics"));
    QCOMPARE(F.Dialogs.Calls[0].Title, std::string("Select Image Source Folder"));
}

void NavigationTest::fileChoosers() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    // The second picture answer is a cancel, so the sound chooser's call is recorded third.
    F.Dialogs.FileAnswers = {"/pics/bg.jpg", std::nullopt, "/music/a.mid"};
    D.btnSelectBgImageClick();
    D.btnSelectBgImageClick(); // cancelled: unchanged
    D.btnSelectBgSoundClick();
    QCOMPARE(D.editBgImage->Text(), std::string("/pics/bg.jpg"));
    QCOMPARE(D.editBgSound->Text(), std::string("/music/a.mid"));
    const TOpenDialog& Picture = F.Dialogs.Calls[0].Open;
    QVERIFY(Picture.Picture);
    QCOMPARE(Picture.InitialDir, F.Sandbox.Folder());
    // This filter has six pipe-separated fields, and QtFilters must turn them into three entries,
    // one per description and pattern pair.
    QCOMPARE(Picture.Filter, std::string("All supported files |*.jpg; *.jpeg; *.gif; *.jpe|JPEG "
                                         "images (*.jpg, *.jpeg, *.jpe)|*.jpg;*.jpeg;*.jpe|GIF "
                                         "images (*.gif)|*.gif"));
    QCOMPARE(QtFilters(Picture.Filter).size(), std::size_t(3));
    // Calls[2] is used because the cancelled picture chooser took Calls[1].
    const TOpenDialog& Sound = F.Dialogs.Calls[2].Open;
    QVERIFY(!Sound.Picture);
    QCOMPARE(Sound.InitialDir, F.Sandbox.Folder());
    QCOMPARE(Sound.Filter, std::string("All files (*.*)|*.*"));
}

// Begin on page 7 reloads every page from the ini. The album name returns to "stored", the font
// size typed as 4 becomes 1, and the dialog goes back to page 1 with Back and Finish disabled and
// Begin and Close hidden.
void NavigationTest::beginReloadsEveryPage() {
    TMainDlgFixture F;
    TMainDlg& D = Passing(F, {"AlbumName=stored", "UseDefaultsOnPage5=0"});
    D.FCurrentPage = 7;
    D.ShowPage(7);
    D.UpdateNavButtons();
    // Begin and Close are made visible by hand, so the click reaches Begin and the test can see
    // both hidden afterwards.
    D.btnBegin->setVisible(true);
    D.btnClose->setVisible(true);
    D.editAlbumName->SetText("changed");
    D.seditFontSize->SetValue(4);
    D.btnBegin->click();
    QCOMPARE(D.FCurrentPage, 1);
    QVERIFY(D.gboxPage1->isVisibleTo(&D));
    QVERIFY(!D.btnBack->isEnabled() && !D.btnFinish->isEnabled() && D.btnNext->isEnabled());
    QVERIFY(D.btnBegin->isHidden() && D.btnClose->isHidden());
    QCOMPARE(D.editAlbumName->Text(), std::string("stored"));
    QCOMPARE(D.seditFontSize->Value(), 1);
}

// Each row pairs a check-box state with whether Settings.ini must exist after Close. Only
// cbChecked saves, and cbGrayed counts as not asking.
void NavigationTest::closeSavesWhenAsked_data() {
    QTest::addColumn<int>("State");
    QTest::addColumn<bool>("Saved");
    QTest::newRow("checked") << int(cbChecked) << true;
    QTest::newRow("unchecked") << int(cbUnchecked) << false;
    QTest::newRow("grayed") << int(cbGrayed) << false;
}

void NavigationTest::closeSavesWhenAsked() {
    QFETCH(int, State);
    QFETCH(bool, Saved);
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    D.show();
    D.chkboxSaveSettings->SetState(TCheckBoxState(State));
    D.btnClose->setVisible(true);
    D.btnClose->click();
    // Close hides the dialog in every row, whether or not it saved.
    QVERIFY(!D.isVisible());
    QCOMPARE(F.Sandbox.Exists("Settings.ini"), Saved);
}

void NavigationTest::closeWithWriteFailureStaysOpen() {
    TMainDlgFixture F;
    // SaveSettings=1 makes Close try to write the ini. The write fails on the read-only file, so
    // the dialog stays visible and shows one error naming the ini path.
    F.Sandbox.WriteIni({"SaveSettings=1"});
    TMainDlg& D = F.Painted();
    // The read-only attribute is set after Painted, so loading the ini still works and only the
    // write at Close fails.
    FileSetAttr(F.Sandbox.IniPath(), faReadOnly);
    D.show();
    D.btnClose->setVisible(true);
    D.btnClose->click();
    QVERIFY(D.isVisible());
    QCOMPARE(F.Dialogs.Calls.size(), std::size_t(1));
    QCOMPARE(F.Dialogs.Calls[0].Kind, TDialogCall::Error);
    QCOMPARE(F.Dialogs.Calls[0].Title, std::string("Lumivar"));
    QCOMPARE(F.Dialogs.Calls[0].Text, "Unable to write to " + F.Sandbox.IniPath());
}

QTEST_MAIN(NavigationTest)
#include "Navigation_test.moc"
