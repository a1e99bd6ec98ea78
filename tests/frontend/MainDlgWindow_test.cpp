// The main dialog's window: its size, pages, controls, captions, ranges and the
// enabling rules of the buttons and dependent inputs.
#include "MainDlgFixture.h"

#include "AdvsetFrm.h"
#include "HangLimit.h"
#include "Mnemonics.h"

#include <QRadioButton>

// Each slot builds its own TMainDlgFixture, so the sandbox, the settings and the recorded dialog
// calls start fresh for every test.
class MainDlgWindowTest : public QObject {
    Q_OBJECT
private slots:
    void windowIsFixedAndCentred();
    void pagesAndHeadings();
    void controlsOfEachPage();
    void everyCaptionAsGiven();
    void hiddenInputsBelowClientArea();
    void buttonRow();
    void showPageShowsOneAndSetsHelpContext_data();
    void showPageShowsOneAndSetsHelpContext();
    void navButtons_data();
    void navButtons();
    void disableNavButtons();
    void rowsPerFileEnabling_data();
    void rowsPerFileEnabling();
    void tableBgColorEnabling_data();
    void tableBgColorEnabling();
    void pageSevenBoxesChangeOnlyThemselves();
    void tabOrderOfPages();
    void escPressesExit();
    void hiddenInputsTakeNoFocus();
    void enterPressesOnlyAFocusedButton();
    void altLetterThatNoControlHoldsDoesNothing_data();
    void altLetterThatNoControlHoldsDoesNothing();
    void noTextIsCutOff();
    void screenshots();
};

void MainDlgWindowTest::windowIsFixedAndCentred() {
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    QCOMPARE(D.windowTitle(), QString("Lumivar"));
    // The window has a fixed size: minimum and maximum are equal, and neither a minimize nor a
    // maximize button is offered.
    QCOMPARE(D.size(), QSize(500, 367));
    QCOMPARE(D.minimumSize(), D.maximumSize());
    QVERIFY(!(D.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(D.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(D.font().pixelSize(), 11);
    D.show();
    QVERIFY(QTest::qWaitForWindowExposed(&D, kHangLimitMs));
    const QRect Screen = D.screen()->availableGeometry();
    // The centre may be off by one pixel, since halving an odd width or height rounds.
    QVERIFY(qAbs(D.frameGeometry().center().x() - Screen.center().x()) <= 1);
    QVERIFY(qAbs(D.frameGeometry().center().y() - Screen.center().y()) <= 1);
    QVERIFY(D.AdvancedSettings() != nullptr);
    // The global AdvSetDlg and the dialog's AdvancedSettings() point to the same object.
    QCOMPARE(AdvSetDlg, D.AdvancedSettings());
}

void MainDlgWindowTest::pagesAndHeadings() {
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    for (int P = 1; P <= 7; ++P) {
        QGroupBox* Page = D.Page(P);
        // Page 6 sits one pixel higher than the others, at y 1 instead of 2.
        QCOMPARE(Page->geometry(), QRect(6, P == 6 ? 1 : 2, 488, 312));
        QVERIFY(Page->title().isEmpty());
    }
    for (QLabel* Picture :
         {D.imgPage1, D.imgPage2, D.imgPage3, D.imgPage4, D.imgPage5, D.imgPage6, D.imgPage7}) {
        QCOMPARE(Picture->geometry(), QRect(16, 16, 169, 289));
        QVERIFY(!Picture->pixmap().isNull());
    }
    QCOMPARE(D.lblHeading1->text(), QString("Welcome!"));
    QCOMPARE(D.lblHeading2->text(), QString("Catalog Information"));
    QCOMPARE(D.lblHeading3->text(), QString("Catalog Layout"));
    QCOMPARE(D.lblHeading7->text(), QString("Generate Catalog"));
    // Only pages 1, 2, 3 and 7 carry a heading label; each sits at the same place with a 24-pixel
    // underlined font.
    for (QLabel* H : {D.lblHeading1, D.lblHeading2, D.lblHeading3, D.lblHeading7}) {
        QCOMPARE(H->pos(), QPoint(216, 24));
        QCOMPARE(H->font().pixelSize(), 24);
        QVERIFY(H->font().underline());
    }
    QVERIFY(D.lblInfo1->text().endsWith("Created image catalogs will be saved as HTML files, so "
                                        "they can be viewed with all common Web browsers. "));
    // The colour is read from the label's palette, because the info text is drawn in it.
    QCOMPARE(D.lblInfo3->palette().color(QPalette::WindowText), QColor(0, 0, 128));
}

void MainDlgWindowTest::controlsOfEachPage() {
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    QCOMPARE(D.stxtAlbumFileName->text(),
             QString("Enter here the file name for the new catalog file:"));
    // A MaxLength of 255 caps what can be typed into the file name and folder edits.
    QCOMPARE(D.editAlbumFileName->MaxLength(), 255);
    QCOMPARE(D.editAlbumDirectory->MaxLength(), 255);
    QCOMPARE(D.btnBrowseFolders->text(), QString("&Browse"));
    for (TEdit* E :
         {D.editAlbumName, D.editAlbumHeader, D.editAlbumFooter, D.editBgSound, D.editBgImage}) {
        QCOMPARE(E->MaxLength(), 255);
    }
    QCOMPARE(D.editAlbumFont->MaxLength(), 0); // no limit

    // Form is the value the spin edit starts with before any settings are loaded. It need not
    // equal Min: the name length starts at 16 within 0 to 250.
    struct TRange {
        TSpinEdit* Spin;
        int Min, Max, Form;
    };
    for (const TRange& R :
         {TRange{D.seditThumbGeometryW, 25, 640, 25}, TRange{D.seditThumbGeometryH, 25, 640, 25},
          TRange{D.seditThumbsPerRow, 1, 25, 1}, TRange{D.seditThumbRowsPerFile, 1, 50000, 1},
          TRange{D.seditFontSize, 1, 5, 1}, TRange{D.seditNameMaxLen, 0, 250, 16},
          TRange{D.seditThumbnailBorder, 0, 25, 0}, TRange{D.seditTableBorder, 0, 25, 0}}) {
        QCOMPARE(R.Spin->MinValue(), R.Min);
        QCOMPARE(R.Spin->MaxValue(), R.Max);
        QCOMPARE(R.Spin->Value(), R.Form);
    }
    QCOMPARE(D.chkboxCreateMultipleFiles->text(),
             QString("Enable support for multiple catalog files"));
    // The multiple-files box starts unchecked, which matches the disabled rows-per-file spin
    // checked in rowsPerFileEnabling.
    QCOMPARE(D.chkboxCreateMultipleFiles->State(), cbUnchecked);
    QCOMPARE(D.grpBoxFileDetails->title(), QString("Show Following File Details"));
    QCOMPARE(D.chkboxShowFileExt->text(), QString("File Extension"));
    QCOMPARE(D.chkboxShowFileTime->text(), QString("File Date"));
    QCOMPARE(D.rgrpSortBy->title(), QString("Sorting Criteria"));
    QCOMPARE(D.rgrpSortBy->Count(), 3);
    QCOMPARE(D.rgrpSortBy->Button(2)->text(), QString("Sort by Size"));
    QCOMPARE(D.rgrpSortMethod->Button(1)->text(), QString("Descending"));
    // Both sort radio groups start with no item picked, which sortKind treats as "no criterion"
    // and "no method".
    QCOMPARE(D.rgrpSortBy->ItemIndex(), -1);
    QCOMPARE(D.rgrpSortMethod->ItemIndex(), -1);
    QCOMPARE(D.cmbHeaderSize->count(), 4);
    QCOMPARE(D.cmbHeaderSize->itemText(3), QString("H4"));
    QCOMPARE(D.cmbHeaderSize->ItemIndex(), -1);
    QCOMPARE(D.stxtHeaderTag->text(), QString("Header Size:"));
    QCOMPARE(D.stxtVLinkColor->text(), QString("Visited Color:"));
    QCOMPARE(D.editHeaderColor->size(), QSize(25, 21));
    // The header colour edit is only a swatch, disabled, 25 by 21 pixels; the colour is chosen
    // through its Browse button.
    QVERIFY(!D.editHeaderColor->isEnabled());
    QCOMPARE(D.chkboxUseTableBgColor->text(), QString("Thumbnails:"));
    QVERIFY(D.btnSelectTableBgColor->isEnabled());
    QCOMPARE(D.btnAdvancedSettings->text(), QString("&Advanced Settings"));
    QCOMPARE(D.GroupBox1->title(), QString("Background Options"));
    QCOMPARE(D.stxrBgSound->text(), QString("Sound:"));
    // These checks require the background image and sound controls to be stacked in this vertical
    // order.
    QVERIFY(D.editBgImage->y() < D.btnSelectBgImage->y());
    QVERIFY(D.btnSelectBgImage->y() < D.stxrBgSound->y());
    QVERIFY(D.stxrBgSound->y() < D.editBgSound->y());
    QVERIFY(D.editBgSound->y() < D.btnSelectBgSound->y());
    QCOMPARE(D.ProgressBar1->Max(), 100);
    QCOMPARE(D.chkBoxLaunchDefaultBrowser->text(),
             QString("Launch default Web browser after processing"));
    QCOMPARE(D.chkboxSaveSettings->text(), QString("Save made settings as new default values"));
    for (TCheckBox* B : {D.chkboxUseDefaultsOnPage3, D.chkboxUseDefaultsOnPage4,
                         D.chkboxUseDefaultsOnPage5, D.chkboxUseDefaultsOnPage6}) {
        QCOMPARE(B->text(), QString("Use default values"));
    }
    // Form values of the check boxes: page 7's three checked, every other one unchecked.
    for (TCheckBox* B :
         {D.chkboxUseDefaultsOnPage3, D.chkboxUseDefaultsOnPage4, D.chkboxUseDefaultsOnPage5,
          D.chkboxUseDefaultsOnPage6, D.chkboxShowFileName, D.chkboxShowFileExt,
          D.chkboxShowFileTime, D.chkboxShowFileSize, D.chkboxUseTableBgColor}) {
        QCOMPARE(B->State(), cbUnchecked);
    }
    for (TCheckBox* B :
         {D.chkBoxLaunchDefaultBrowser, D.chkboxSaveSettings, D.chkBoxExitAfterGenerating}) {
        QCOMPARE(B->State(), cbChecked);
    }
    QCOMPARE(D.ProgressBar1->Position(), 0);
}

// This complements controlsOfEachPage with the captions that test leaves out.
void MainDlgWindowTest::everyCaptionAsGiven() {
    // The texts of both dialogs exactly as the program shows them (those of
    // controlsOfEachPage aside).
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    const TAdvSetDlg& A = *D.AdvancedSettings();
    // Any widget type other than label, button or group box maps to "?", so a wrongly listed
    // widget fails the comparison instead of being skipped.
    const auto Text = [](const QWidget* W) {
        if (const auto* L = qobject_cast<const QLabel*>(W)) {
            return L->text();
        }
        if (const auto* B = qobject_cast<const QAbstractButton*>(W)) {
            return B->text();
        }
        if (const auto* G = qobject_cast<const QGroupBox*>(W)) {
            return G->title();
        }
        return QString("?");
    };
    const std::vector<std::pair<const QWidget*, const char*>> Captions{
        {D.stxtAlbumDirectory, "Enter here the full directory path where your source image files "
                               "are stored. The New catalog file will also be saved in this "
                               "directory:"},
        {D.lblInfo2, "Options allow you to customize the catalog title the header and the footer "
                     "information. The title is displayed in browser title bar and the header is "
                     "displayed at the beginning of the Web page above thumbnails. Footer is "
                     "added below each generated page."},
        {D.stxtAlbumName, "Enter here the title for your new catalog:"},
        {D.stxtAlbumHeader, "Enter here the header for your new catalog:"},
        {D.stxtAlbumFooter, "Enter here the footer text for your HTML pages:"},
        {D.lblInfo3, "These options allow you design the basic layout of your new catalog. "},
        {D.stxtThumbGeometryW, "Maximum size of thumbnail (width * height pixels):"},
        {D.stxtX, "x"},
        {D.stxtThumbsPerRow, "Enter the number of thumbnails on each row:"},
        {D.stxtMaxRowsPerFile, "Enter the number of thumbnail rows on each file:"},
        {D.chkboxShowFileName, "File Name"},
        {D.chkboxShowFileSize, "File Size"},
        {D.rgrpSortBy->Button(0), "Sort by Name"},
        {D.rgrpSortBy->Button(1), "Sort by Date"},
        {D.rgrpSortMethod, "Sorting Method"},
        {D.rgrpSortMethod->Button(0), "Ascending"},
        {D.grpBoxTextProp, "Text Properties"},
        {D.stxtHeaderColor, "Header Color:"},
        {D.btnSelectHeaderColor, "Browse"},
        {D.stxtTextColor, "Text Color:"},
        {D.btnSelectTextColor, "Browse"},
        {D.stxtFontSize, "Font Size:"},
        {D.stxtFont, "Font:"},
        {D.grpBoxLinkProp, "Link Properties"},
        {D.stxtLinkColor, "Color:"},
        {D.btnSelectLinkColor, "Browse"},
        {D.btnSelectVLinkColor, "Browse"},
        {D.grpBoxBgProp, "Background Colors"},
        {D.stxtBgColor, "Page:"},
        {D.btnSelectBgColor, "Browse"},
        {D.btnSelectTableBgColor, "Browse"},
        {D.stxtBgImage, "Image:"},
        {D.btnSelectBgImage, "Browse"},
        {D.btnSelectBgSound, "Browse"},
        {D.lblInfo7, "You have made all the required selections. To start generating new "
                     "catalog, click the 'Finish' button below (notice that there are options "
                     "left below this page)."},
        {A.grpBoxThumbnailDirectory, "Thumbnail Directory"},
        {A.stxtThumbDirectory, "Subdirectory where generated data files will be stored:"},
        {A.chkboxEraseExistingFiles, "Clean up this directory"},
        {A.stxtEmptyThumbnail, "Alternative image source, if original file is not openable:"},
        {A.btnBrowseEmptyThumbnail, "&Browse"},
        {A.grpboxNavText, "Navigation Texts"},
        {A.stextPrevious, "Previous:"},
        {A.stextNext, "Next:"},
        {A.stextIndex, "Index:"},
        {A.grpSlideShow, "Slide Show Settings"},
        {A.chkboxSlideShow, "Create automated Web slide show"},
        {A.stextSlideDelay, "Delay between slides (seconds):"},
        {A.btnOK, "&OK"},
        {A.btnCancel, "&Cancel"},
        {A.btnAbout, "&About"},
        {A.btnHelp, "&Help"},
    };
    // Captions are compared as full strings, including & markers and trailing spaces.
    for (const auto& [Widget, Caption] : Captions) {
        QCOMPARE(Text(Widget), QString::fromUtf8(Caption));
    }
    QCOMPARE(D.cmbHeaderSize->itemText(0), QString("H1"));
    QCOMPARE(D.cmbHeaderSize->itemText(1), QString("H2"));
    QCOMPARE(D.cmbHeaderSize->itemText(2), QString("H3"));
}

void MainDlgWindowTest::hiddenInputsBelowClientArea() {
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    for (QWidget* W :
         {static_cast<QWidget*>(D.seditNameMaxLen), static_cast<QWidget*>(D.seditThumbnailBorder),
          static_cast<QWidget*>(D.seditTableBorder),
          static_cast<QWidget*>(D.chkboxGenerateHTMLImages), static_cast<QWidget*>(D.btnExit)}) {
        QCOMPARE(W->parentWidget(), &D);
        // Each of these is a direct child of the dialog at y 431 or lower, which is outside the
        // 367-pixel-high window, so none is seen. The program sets them; the user does not.
        QVERIFY(W->y() >= 431);
    }
    QCOMPARE(D.btnExit->text(), QString("Exit"));
    QCOMPARE(D.chkboxGenerateHTMLImages->State(), cbUnchecked);
}

void MainDlgWindowTest::buttonRow() {
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    struct TPlace {
        QPushButton* Button;
        const char* Caption;
        int Left;
    };
    // The row has four slots, at x 109, 201, 301 and 401. Begin shares Back's slot, and Close and
    // Cancel share Finish's. No button is the default, so Enter only presses the focused button.
    for (const TPlace& P : {TPlace{D.btnBack, "< &Back", 109}, TPlace{D.btnNext, "&Next >", 201},
                            TPlace{D.btnFinish, "&Finish", 301}, TPlace{D.btnHelp, "&Help", 401},
                            TPlace{D.btnBegin, "< &Begin", 109}, TPlace{D.btnClose, "&Close", 301},
                            TPlace{D.btnCancel, "&Cancel", 301}}) {
        QCOMPARE(P.Button->text(), QString(P.Caption));
        QCOMPARE(P.Button->geometry(), QRect(P.Left, 332, 90, 25));
        QVERIFY(!P.Button->isDefault());
    }
    // Later rows stand in front: Cancel before Close before Finish, Begin before Back.
    const QObjectList& Kids = D.children();
    // A later child is drawn on top, so whichever button of a shared slot is shown covers the
    // others.
    QVERIFY(Kids.indexOf(D.btnCancel) > Kids.indexOf(D.btnClose));
    QVERIFY(Kids.indexOf(D.btnClose) > Kids.indexOf(D.btnFinish));
    QVERIFY(Kids.indexOf(D.btnBegin) > Kids.indexOf(D.btnBack));
    // After creation: page 1, Begin, Close and Cancel hidden.
    QCOMPARE(D.FCurrentPage, 1);
    QVERIFY(D.btnBegin->isHidden() && D.btnClose->isHidden() && D.btnCancel->isHidden());
    // The bevel line is 485 pixels wide and sits at y 313, just above the row at y 332.
    QCOMPARE(D.Bevel2->geometry().topLeft(), QPoint(8, 313));
    QCOMPARE(D.Bevel2->width(), 485);
}

void MainDlgWindowTest::showPageShowsOneAndSetsHelpContext_data() {
    QTest::addColumn<int>("Page");
    for (int P = 1; P <= 7; ++P) {
        QTest::addRow("page %d", P) << P;
    }
}

void MainDlgWindowTest::showPageShowsOneAndSetsHelpContext() {
    QFETCH(int, Page);
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    D.FCurrentPage = Page;
    D.ShowPage(Page);
    for (int P = 1; P <= 7; ++P) {
        QCOMPARE(D.Page(P)->isVisibleTo(&D), P == Page);
    }
    // The help context is 100 + 10 × (page − 1): page 1 gives 100 and page 7 gives 160.
    QCOMPARE(D.HelpContext(), 100 + 10 * (Page - 1));
    // Outside 1..7 only the help context follows FCurrentPage.
    D.FCurrentPage = 9;
    D.ShowPage(9);
    QVERIFY(D.Page(Page)->isVisibleTo(&D));
    // Page 9 gives 100 + 10 × 8 = 180, while the earlier page stays the one shown.
    QCOMPARE(D.HelpContext(), 180);
}

void MainDlgWindowTest::navButtons_data() {
    QTest::addColumn<int>("Page");
    QTest::addColumn<bool>("Next");
    QTest::addColumn<bool>("Back");
    QTest::addColumn<bool>("Finish");
    // Back is disabled on page 1 and Next on page 7. Finish is enabled from page 3 on.
    QTest::newRow("1") << 1 << true << false << false;
    QTest::newRow("2") << 2 << true << true << false;
    QTest::newRow("3") << 3 << true << true << true;
    QTest::newRow("6") << 6 << true << true << true;
    QTest::newRow("7") << 7 << false << true << true;
}

void MainDlgWindowTest::navButtons() {
    QFETCH(int, Page);
    QFETCH(bool, Next);
    QFETCH(bool, Back);
    QFETCH(bool, Finish);
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    D.btnCancel->setVisible(true);
    D.btnBegin->setVisible(true);
    D.btnHelp->setEnabled(false);
    D.FCurrentPage = Page;
    // UpdateNavButtons also hides Cancel, but it leaves Begin's visibility and Help's enabling as
    // they were.
    D.UpdateNavButtons();
    QCOMPARE(D.btnNext->isEnabled(), Next);
    QCOMPARE(D.btnBack->isEnabled(), Back);
    QCOMPARE(D.btnFinish->isEnabled(), Finish);
    QVERIFY(D.btnCancel->isHidden());
    QVERIFY(!D.btnBegin->isHidden()); // not touched
    QVERIFY(!D.btnHelp->isEnabled()); // not touched
}

void MainDlgWindowTest::disableNavButtons() {
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    D.FCurrentPage = 4;
    D.UpdateNavButtons();
    D.btnBegin->setVisible(true);
    D.btnClose->setVisible(true);
    D.btnCancel->setVisible(true);
    // While a run is in progress, the step buttons stay visible but disabled. Begin and Close are
    // hidden, and Cancel and Help remain usable.
    D.DisableNavButtons();
    QVERIFY(!D.btnNext->isEnabled() && !D.btnBack->isEnabled() && !D.btnFinish->isEnabled());
    QVERIFY(!D.btnNext->isHidden() && !D.btnBack->isHidden() && !D.btnFinish->isHidden());
    QVERIFY(D.btnBegin->isHidden() && D.btnClose->isHidden());
    QVERIFY(!D.btnCancel->isHidden());
    QVERIFY(D.btnHelp->isEnabled());
}

void MainDlgWindowTest::rowsPerFileEnabling_data() {
    QTest::addColumn<int>("State");
    QTest::addColumn<bool>("Enabled");
    QTest::newRow("checked") << int(cbChecked) << true;
    QTest::newRow("unchecked") << int(cbUnchecked) << false;
    QTest::newRow("grayed") << int(cbGrayed) << false;
}

void MainDlgWindowTest::rowsPerFileEnabling() {
    QFETCH(int, State);
    QFETCH(bool, Enabled);
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    // With the click handler cleared, only UpdateRowsPerFileEnabled decides the spin's state.
    D.chkboxCreateMultipleFiles->OnClick = nullptr; // the rule alone
    D.chkboxCreateMultipleFiles->SetState(TCheckBoxState(State));
    // The spin starts in the opposite state, so the rule has to change it both ways.
    D.seditThumbRowsPerFile->setEnabled(!Enabled);
    D.UpdateRowsPerFileEnabled();
    QCOMPARE(D.seditThumbRowsPerFile->isEnabled(), Enabled);
}

void MainDlgWindowTest::tableBgColorEnabling_data() {
    QTest::addColumn<int>("Thumbnails");
    QTest::addColumn<int>("Defaults");
    QTest::addColumn<bool>("Enabled");
    // The Browse button is enabled only when the thumbnail box is checked and page 6's defaults
    // box is unchecked. Grayed counts as neither.
    QTest::newRow("checked, defaults unchecked") << int(cbChecked) << int(cbUnchecked) << true;
    QTest::newRow("checked, defaults checked") << int(cbChecked) << int(cbChecked) << false;
    QTest::newRow("checked, defaults grayed") << int(cbChecked) << int(cbGrayed) << false;
    QTest::newRow("unchecked, defaults unchecked") << int(cbUnchecked) << int(cbUnchecked) << false;
    QTest::newRow("grayed, defaults unchecked") << int(cbGrayed) << int(cbUnchecked) << false;
}

void MainDlgWindowTest::tableBgColorEnabling() {
    QFETCH(int, Thumbnails);
    QFETCH(int, Defaults);
    QFETCH(bool, Enabled);
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    D.chkboxUseDefaultsOnPage6->OnClick = nullptr; // the rule alone, no page load
    D.chkboxUseDefaultsOnPage6->SetState(TCheckBoxState(Defaults));
    // The button starts in the opposite state, so the rule has to change it.
    D.btnSelectTableBgColor->setEnabled(!Enabled);
    // The box's click event runs the rule.
    D.chkboxUseTableBgColor->SetState(
        TCheckBoxState(Thumbnails == cbUnchecked ? cbGrayed : cbUnchecked));
    D.chkboxUseTableBgColor->SetState(TCheckBoxState(Thumbnails));
    QCOMPARE(D.btnSelectTableBgColor->isEnabled(), Enabled);
    // The table colour edit stays disabled in every case, because it is only a swatch.
    QVERIFY(!D.editTableBgColor->isEnabled());
}

void MainDlgWindowTest::pageSevenBoxesChangeOnlyThemselves() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    const std::vector<TCheckBox*> Boxes{D.chkBoxLaunchDefaultBrowser, D.chkboxSaveSettings,
                                        D.chkBoxExitAfterGenerating};
    for (TCheckBox* Clicked : Boxes) {
        std::vector<TCheckBoxState> Before;
        for (TCheckBox* B : Boxes) {
            Before.push_back(B->State());
        }
        const QByteArray Ini = F.Sandbox.ReadFile("Settings.ini");
        // A click toggles only the box clicked and writes nothing to Settings.ini; saving happens
        // elsewhere.
        Clicked->click();
        for (std::size_t I = 0; I < Boxes.size(); ++I) {
            QCOMPARE(Boxes[I]->State() != Before[I], Boxes[I] == Clicked);
        }
        QCOMPARE(F.Sandbox.ReadFile("Settings.ini"), Ini);
    }
}

void MainDlgWindowTest::tabOrderOfPages() {
    TMainDlgFixture F;
    TMainDlg& D = F.Create();
    // The focus chain visits each page's inputs in the order of the page's table.
    const auto Order = [&D](std::vector<QWidget*> Expected) {
        std::vector<int> Places;
        int Place = 0;
        QWidget* W = D.nextInFocusChain();
        for (int Guard = 0; W != &D && Guard < 1000; ++Guard, W = W->nextInFocusChain(), ++Place) {
            for (std::size_t I = 0; I < Expected.size(); ++I) {
                // A child also counts for its parent, so the inner line edit of a spin edit counts
                // as the spin.
                if (W == Expected[I] || W->parentWidget() == Expected[I]) {
                    Places.push_back(static_cast<int>(I));
                }
            }
        }
        // Repeats next to each other collapse, so a spin and its line edit, giving 0,0,1, count as
        // 0,1. A widget that returns later, or an order like 1,0, breaks the comparison.
        Places.erase(std::unique(Places.begin(), Places.end()), Places.end());
        std::vector<int> Want(Expected.size());
        // Want is 0 to n−1, so the expected widgets must be reached in exactly the listed order;
        // widgets not listed are ignored.
        std::iota(Want.begin(), Want.end(), 0);
        return Places == Want;
    };
    QVERIFY(Order({D.editAlbumFileName, D.editAlbumDirectory, D.btnBrowseFolders}));
    QVERIFY(Order({D.editAlbumName, D.editAlbumHeader, D.editAlbumFooter}));
    QVERIFY(
        Order({D.seditThumbGeometryW, D.seditThumbGeometryH, D.seditThumbsPerRow,
               D.chkboxCreateMultipleFiles, D.seditThumbRowsPerFile, D.chkboxUseDefaultsOnPage3}));
    QVERIFY(Order({D.btnSelectHeaderColor, D.btnSelectTextColor, D.cmbHeaderSize, D.seditFontSize,
                   D.editAlbumFont, D.btnSelectLinkColor, D.btnSelectVLinkColor,
                   D.chkboxUseDefaultsOnPage5}));
    QVERIFY(Order({D.btnSelectBgColor, D.chkboxUseTableBgColor, D.btnSelectTableBgColor,
                   D.chkboxUseDefaultsOnPage6, D.btnAdvancedSettings, D.editBgSound, D.editBgImage,
                   D.btnSelectBgImage, D.btnSelectBgSound}));
    QVERIFY(
        Order({D.chkBoxLaunchDefaultBrowser, D.chkboxSaveSettings, D.chkBoxExitAfterGenerating}));
}

void MainDlgWindowTest::altLetterThatNoControlHoldsDoesNothing_data() {
    QTest::addColumn<int>("Page");
    // Only pages 1, 2, 5 and 6 hold a TEdit to type into.
    for (const int Page : {1, 2, 5, 6}) { // the pages with edits
        QTest::newRow(qPrintable(QString("page %1").arg(Page))) << Page;
    }
}

void MainDlgWindowTest::altLetterThatNoControlHoldsDoesNothing() {
    // As typed: through the window to the focused edit. On page 1 Alt+F (Finish is
    // disabled there), Alt+X and Alt+Q typed their letters into the edit.
    QFETCH(int, Page);
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    D.show();
    QVERIFY(QTest::qWaitForWindowActive(&D, kHangLimitMs));
    D.FCurrentPage = Page;
    D.ShowPage(Page);
    D.UpdateNavButtons();
    // TCheckBox has no meta-object of its own either.
    for (QCheckBox* Check : D.Page(Page)->findChildren<QCheckBox*>()) {
        auto* Box = dynamic_cast<TCheckBox*>(Check);
        // The text decides which boxes these are. Unchecking them enables the page's inputs, so
        // focus and typing reach them.
        if (Box && Box->text() == "Use default values") {
            Box->SetState(cbUnchecked); // the page's inputs unlocked
        }
    }
    int Edits = 0;
    // TEdit has no meta-object of its own: found among the line edits by what it is.
    for (QLineEdit* Line : D.Page(Page)->findChildren<QLineEdit*>()) {
        auto* Edit = dynamic_cast<TEdit*>(Line);
        if (!Edit) {
            continue; // a colour swatch, or a spin edit's line
        }
        ++Edits;
        // Focus comes before SetText, so any letter that lands in the edit changes the text and
        // fails the check.
        Edit->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(Edit->hasFocus(), kHangLimitMs);
        Edit->SetText("_cat.html");
        for (int Key = Qt::Key_A; Key <= Qt::Key_Z; ++Key) {
            // Letters that a control's mnemonic claims are skipped. Only unclaimed Alt+letter keys
            // are sent, through the window as if typed.
            if (!MnemonicTarget(&D, QKeySequence(Qt::ALT | Qt::Key(Key)))) {
                QTest::keyClick(D.windowHandle(), Qt::Key(Key), Qt::AltModifier);
            }
        }
        QCOMPARE(Edit->Text(), std::string("_cat.html"));
        // Besides the edit keeping its text, the page must not change and, checked below, no
        // dialog may have been called.
        QCOMPARE(D.FCurrentPage, Page);
    }
    // Edits > 0 makes sure the page was actually tested.
    QVERIFY(Edits > 0);
    QVERIFY(F.Dialogs.Calls.empty());
}

void MainDlgWindowTest::enterPressesOnlyAFocusedButton() {
    TMainDlgFixture F;
    F.Sandbox.CopyPicture("default.jpg");
    TMainDlg& D = F.Painted();
    D.show();
    QVERIFY(QTest::qWaitForWindowActive(&D, kHangLimitMs));
    // Neither edit of page 1 makes Browse the default button.
    for (TEdit* Edit : {D.editAlbumFileName, D.editAlbumDirectory, D.editAlbumFileName}) {
        Edit->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(Edit->hasFocus(), kHangLimitMs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    }
    // Two Tabs from the file name edit pass through the folder edit and reach Browse, which
    // confirms the chain before Backtab returns to the edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(D.btnBrowseFolders));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // Return in the folder edit neither steps the page nor opens a dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(D.FCurrentPage, 1);
    QVERIFY(F.Dialogs.Calls.empty());
    // The focused Browse takes Enter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Browse, when focused, takes Return; this is the only dialog call made.
    QCOMPARE(F.Dialogs.Kinds(), std::vector<TDialogCall::TKind>{TDialogCall::BrowseForFolder});
    for (QPushButton* B : D.findChildren<QPushButton*>()) {
        // No push button of this window, in any state, has become the default.
        QVERIFY2(B->window() != &D || !B->isDefault(), qPrintable(B->text()));
    }
    D.btnNext->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(D.btnNext->hasFocus(), kHangLimitMs);
    QTest::keyClick(D.btnNext, Qt::Key_Return);
    QCOMPARE(D.FCurrentPage, 2);
    // A button that had the focus does not become the dialog's default button.
    D.editAlbumName->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(D.editAlbumName->hasFocus(), kHangLimitMs);
    // Next had the focus before, but Return in an edit still does not step, so Next did not become
    // the default.
    QTest::keyClick(D.editAlbumName, Qt::Key_Return);
    QTest::keyClick(D.editAlbumName, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(D.FCurrentPage, 2);
    QVERIFY(!D.btnNext->isDefault());
    D.btnBack->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(D.btnBack->hasFocus(), kHangLimitMs);
    // Keypad Enter also presses a focused button: Back returns to page 1.
    QTest::keyClick(D.btnBack, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(D.FCurrentPage, 1);
}

void MainDlgWindowTest::hiddenInputsTakeNoFocus() {
    TMainDlgFixture F;
    F.Sandbox.CopyPicture("default.jpg");
    // GenerateHTMLImages=1 makes the hidden box start checked, so an unwanted Space on it would
    // show as a change.
    F.Sandbox.WriteIni(
        {"GenerateHTMLImages=1", "AlbumDirectory=" + QString::fromStdString(F.Sandbox.Folder())});
    TMainDlg& D = F.Painted();
    D.show();
    QVERIFY(QTest::qWaitForWindowActive(&D, kHangLimitMs));
    const std::vector<QWidget*> Hidden{D.seditNameMaxLen, D.seditThumbnailBorder,
                                       D.seditTableBorder, D.chkboxGenerateHTMLImages, D.btnExit};
    // OnHidden is true when the focus is one of the hidden inputs or inside one, such as a spin
    // edit's line edit.
    const auto OnHidden = [&] {
        QWidget* W = QApplication::focusWidget();
        for (QWidget* H : Hidden) {
            if (W == H || (W && H->isAncestorOf(W))) {
                return true;
            }
        }
        return false;
    };
    // Round the whole focus chain of page 1 and of page 7, forward and back, with a Space
    // on every button and box of the page (not the row: Space there would step or run).
    for (int Page : {1, 7}) {
        D.FCurrentPage = Page;
        D.ShowPage(Page);
        D.UpdateNavButtons();
        // Focus starts at the widget after the page in the chain, then moves 30 steps forward and
        // 30 back.
        D.Page(Page)->nextInFocusChain()->setFocus();
        for (Qt::Key Key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            for (int I = 0; I < 30; ++I) {
                QTest::keyClick(QApplication::focusWidget(), Key);
                QVERIFY2(!OnHidden(),
                         qPrintable(QApplication::focusWidget()->metaObject()->className()));
                QWidget* W = QApplication::focusWidget();
                // Buttons that are direct children of the dialog are the row and the hidden
                // inputs, so Space goes only to the page's own buttons and boxes.
                if (qobject_cast<QAbstractButton*>(W) && W->parentWidget() != &D) {
                    QTest::keyClick(W, Qt::Key_Space);
                }
            }
        }
    }
    QVERIFY(D.isVisible());
    // The dialog is still open and the hidden box is still checked, so no Space reached Exit or
    // that box.
    QCOMPARE(D.chkboxGenerateHTMLImages->State(), cbChecked);
    // A page step by its letter from the edit leaves the focus on no hidden input.
    D.FCurrentPage = 1;
    D.ShowPage(1);
    D.UpdateNavButtons();
    D.editAlbumDirectory->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(D.editAlbumDirectory->hasFocus(), kHangLimitMs);
    // Alt+N steps to page 2 from the edit. The focus then moves, and it must not land on a hidden
    // input.
    QTest::keyClick(D.editAlbumDirectory, Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(D.FCurrentPage, 2, kHangLimitMs);
    QVERIFY(!OnHidden());
    // Esc still presses Exit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Esc still works after the tour, because it presses the hidden Exit button even though that
    // button can never be focused.
    QVERIFY(!D.isVisible());
}

void MainDlgWindowTest::escPressesExit() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    D.show();
    QVERIFY(QTest::qWaitForWindowExposed(&D, kHangLimitMs));
    QTest::keyClick(&D, Qt::Key_Escape);
    QVERIFY(!D.isVisible());
    // No Settings.ini is written, even though the save-settings box starts checked.
    QVERIFY(!F.Sandbox.Exists("Settings.ini"));
}

// Every caption fits its control at the given sizes (what a screenshot would show cut).
void MainDlgWindowTest::noTextIsCutOff() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    D.show();
    QVERIFY(QTest::qWaitForWindowExposed(&D, kHangLimitMs));
    QStringList Cut;
    // Pass 8 looks at every child of the whole dialog, which also reaches the hidden inputs. It
    // visits the page children again, so repeats are removed at the end.
    for (int P = 1; P <= 8; ++P) {
        // Layouts of hidden pages are done only when shown; 8 checks the hidden inputs.
        if (P <= 7) {
            D.FCurrentPage = P;
            D.ShowPage(P);
            QCoreApplication::processEvents();
        }
        for (QWidget* W :
             (P <= 7 ? D.Page(P) : static_cast<QWidget*>(&D))->findChildren<QWidget*>()) {
            const QString Name = W->metaObject()->className() + QString(" ");
            if (auto* L = qobject_cast<QLabel*>(W); L && !L->text().isEmpty()) {
                // A wrapped label needs heightForWidth at its width. An unwrapped one needs one
                // line height and its full text width.
                const int Need =
                    L->wordWrap() ? L->heightForWidth(L->width()) : L->fontMetrics().height();
                if (Need > L->height() || (!L->wordWrap() && L->fontMetrics().horizontalAdvance(
                                                                 L->text()) > L->width())) {
                    Cut << Name + L->text() +
                               QString(" %1").arg(L->fontMetrics().horizontalAdvance(L->text()));
                }
            } else if (auto* B = qobject_cast<QAbstractButton*>(W); B && !B->text().isEmpty()) {
                // A push button is allowed 8 pixels less than its size hint before it counts as
                // cut.
                if (B->sizeHint().width() > B->width() + (qobject_cast<QPushButton*>(B) ? 8 : 0)) {
                    Cut << Name + B->text() +
                               QString(" %1>%2").arg(B->sizeHint().width()).arg(B->width());
                }
            } else if (auto* G = qobject_cast<QGroupBox*>(W); G && !G->title().isEmpty()) {
                // A group box title needs its text width plus 16 pixels for the frame.
                if (G->fontMetrics().horizontalAdvance(G->title()) + 16 > G->width()) {
                    Cut << Name + G->title();
                }
            }
        }
    }
    Cut.removeDuplicates();
    QVERIFY2(Cut.isEmpty(), qPrintable(Cut.join("; ")));
}

void MainDlgWindowTest::screenshots() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    D.show();
    QVERIFY(QTest::qWaitForWindowExposed(&D, kHangLimitMs));
    for (int P = 1; P <= 7; ++P) {
        D.FCurrentPage = P;
        D.ShowPage(P);
        D.UpdateNavButtons();
        // Each page is shown with its button row updated before its screenshot is saved.
        QVERIFY(SaveScreenshot(D, QString("main-page%1").arg(P)));
    }
    D.AdvancedSettings()->show();
    QVERIFY(QTest::qWaitForWindowExposed(D.AdvancedSettings(), kHangLimitMs));
    QVERIFY(SaveScreenshot(*D.AdvancedSettings(), "advanced-settings"));
    // The advanced dialog is hidden again, because it is the same object the main dialog reuses.
    D.AdvancedSettings()->hide();
}

QTEST_MAIN(MainDlgWindowTest)
#include "MainDlgWindow_test.moc"
