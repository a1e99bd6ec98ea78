// The main dialog's window: the seven pages with their controls, in tab order, the hidden
// inputs below the client area and the button row.
#include "MainFrm.h"

#include "ControlFactory.h"
#include "Resources.h"

#include <QPixmap>

namespace {

// The client area is 500 by 367 pixels; Bevel1 frames exactly this rectangle, and the page boxes
// (6 to 494 across) and the button row (down to 355) fit inside it.
constexpr int kClientWidth = 500;
constexpr int kClientHeight = 367;
// 431 lies 64 pixels below the client height of 367, so the hidden spins, check box and Exit
// button placed from here down stay outside the framed area.
constexpr int kHiddenTop = 431; // below the client area: never seen

// Builds one empty page box at the same rectangle for every page, so the pages overlap each other.
QGroupBox* MakePage(QWidget* Parent, int Number) {
    auto* Page = new QGroupBox(Parent);
    // Page 6 starts one pixel higher than the others (top 1 instead of 2), so its bottom edge is
    // at 313 instead of 314.
    Page->setGeometry(6, Number == 6 ? 1 : 2, 488, 312);
    // Every page starts hidden, so nothing of it shows until it is made visible.
    Page->setVisible(false);
    return Page;
}

// The picture fills the left column of a page (x 16 to 185), leaving the text column that starts
// at 216 free.
QLabel* MakePicture(QGroupBox* Page, int Number) {
    auto* Picture = new QLabel(Page);
    Picture->setGeometry(16, 16, 169, 289);
    // With scaled contents the pixmap is stretched to the 169 by 289 label whatever its own size;
    // if the file cannot be loaded the pixmap is null and the label stays empty.
    Picture->setScaledContents(true);
    Picture->setPixmap(QPixmap(PagePicturePath(Number)));
    return Picture;
}

// The font is a copy of the dialog font, so the 24 pixel size and the underline change only this
// heading; its box ends at 56, just above the info text at 62.
QLabel* MakeHeading(QGroupBox* Page, const char* Text) {
    auto* Heading = new QLabel(QStr(Text), Page);
    QFont F = DialogFont();
    F.setPixelSize(24);
    F.setUnderline(true);
    Heading->setFont(F);
    Heading->setGeometry(216, 24, 262, 32);
    return Heading;
}

// The palette is copied, changed and set back, so only this label's text turns navy; the caller
// gives the height, which decides where the page's next control can start.
QLabel* MakeInfo(QGroupBox* Page, const char* Text, int Height) {
    auto* Info = new QLabel(QStr(Text), Page);
    Info->setWordWrap(true);
    Info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette P = Info->palette();
    P.setColor(QPalette::WindowText, QColor(0, 0, 128)); // navy
    Info->setPalette(P);
    Info->setGeometry(216, 62, 262, Height);
    return Info;
}

} // namespace

// Within each parent the order of creation below is the tab order, so moving a line moves the
// control in the Tab sequence as well as in the stacking order.
void TMainDlg::CreateControls() {
    Bevel1 = new TBevel(TBevel::bsFrame, this);
    Bevel1->setGeometry(0, 0, kClientWidth, kClientHeight);

    // Page 1
    gboxPage1 = MakePage(this, 1);
    imgPage1 = MakePicture(gboxPage1, 1);
    lblHeading1 = MakeHeading(gboxPage1, "Welcome!");
    // Height 70 puts the bottom of the info text at 132, two pixels above the file name label at
    // 134.
    lblInfo1 = MakeInfo(gboxPage1,
                        "This wizard makes a Web album of your picture files. Created image "
                        "catalogs will be saved as HTML files, so they can be viewed with all "
                        "common Web browsers. ",
                        70);
    stxtAlbumFileName = MakeLabel(
        gboxPage1, "Enter here the file name for the new catalog file:", 216, 134, 262, 28);
    editAlbumFileName = MakeEdit(gboxPage1, 255, 216, 163, 262);
    stxtAlbumDirectory = MakeLabel(gboxPage1,
                                   "Enter here the full directory path where your source image "
                                   "files are stored. The New catalog file will also be saved "
                                   "in this directory:",
                                   216, 192, 262, 54);
    editAlbumDirectory = MakeEdit(gboxPage1, 255, 216, 248, 262);
    btnBrowseFolders = MakeButton(gboxPage1, "&Browse", 403, 276);

    // Page 2
    gboxPage2 = MakePage(this, 2);
    imgPage2 = MakePicture(gboxPage2, 2);
    lblHeading2 = MakeHeading(gboxPage2, "Catalog Information");
    // Height 96 ends the text at 158, above the title label at 164.
    lblInfo2 = MakeInfo(gboxPage2,
                        "Options allow you to customize the catalog title the header and the "
                        "footer information. The title is displayed in browser title bar and "
                        "the header is displayed at the beginning of the Web page above "
                        "thumbnails. Footer is added below each generated page.",
                        96);
    stxtAlbumName =
        MakeLabel(gboxPage2, "Enter here the title for your new catalog:", 216, 164, 262);
    editAlbumName = MakeEdit(gboxPage2, 255, 216, 181, 262);
    stxtAlbumHeader =
        MakeLabel(gboxPage2, "Enter here the header for your new catalog:", 216, 208, 262);
    editAlbumHeader = MakeEdit(gboxPage2, 255, 216, 225, 262);
    stxtAlbumFooter =
        MakeLabel(gboxPage2, "Enter here the footer text for your HTML pages:", 216, 252, 262);
    editAlbumFooter = MakeEdit(gboxPage2, 255, 216, 269, 262);

    // Page 3
    gboxPage3 = MakePage(this, 3);
    imgPage3 = MakePicture(gboxPage3, 3);
    lblHeading3 = MakeHeading(gboxPage3, "Catalog Layout");
    // Height 30 ends the text at 92, where the thumbnail size label begins.
    lblInfo3 = MakeInfo(
        gboxPage3, "These options allow you design the basic layout of your new catalog. ", 30);
    stxtThumbGeometryW = MakeLabel(
        gboxPage3, "Maximum size of thumbnail (width * height pixels):", 216, 92, 262, 28);
    // Width and height spins stand side by side at 216 and 296, with the "x" label between them at
    // 282.
    seditThumbGeometryW = MakeSpin(gboxPage3, 25, 640, 25, 216, 121);
    stxtX = MakeLabel(gboxPage3, "x", 282, 123, 10);
    seditThumbGeometryH = MakeSpin(gboxPage3, 25, 640, 25, 296, 121);
    // Bottom-line bevels split page 3 into three bands: thumbnail size, thumbnails per row, and
    // the multiple-files settings.
    Bevel3 = new TBevel(TBevel::bsBottomLine, gboxPage3);
    Bevel3->setGeometry(216, 146, 262, 4);
    stxtThumbsPerRow =
        MakeLabel(gboxPage3, "Enter the number of thumbnails on each row:", 216, 152, 262);
    seditThumbsPerRow = MakeSpin(gboxPage3, 1, 25, 1, 216, 169);
    Bevel4 = new TBevel(TBevel::bsBottomLine, gboxPage3);
    Bevel4->setGeometry(216, 194, 262, 4);
    chkboxCreateMultipleFiles =
        MakeCheck(gboxPage3, "Enable support for multiple catalog files", 216, 202, 262);
    stxtMaxRowsPerFile =
        MakeLabel(gboxPage3, "Enter the number of thumbnail rows on each file:", 216, 222, 262, 28);
    seditThumbRowsPerFile = MakeSpin(gboxPage3, 1, 50000, 1, 216, 251);
    chkboxUseDefaultsOnPage3 = MakeCheck(gboxPage3, "Use default values", 216, 283, 262);

    // Page 4
    gboxPage4 = MakePage(this, 4);
    imgPage4 = MakePicture(gboxPage4, 4);
    // Page 4 has no heading or info text; its groups start at 200 rather than 216 and are 276
    // wide, ending at 476, and the check boxes inside are placed relative to the group.
    grpBoxFileDetails = MakeGroup(gboxPage4, "Show Following File Details", 200, 14, 276, 104);
    chkboxShowFileName = MakeCheck(grpBoxFileDetails, "File Name", 12, 20, 250);
    chkboxShowFileExt = MakeCheck(grpBoxFileDetails, "File Extension", 12, 40, 250);
    chkboxShowFileTime = MakeCheck(grpBoxFileDetails, "File Date", 12, 60, 250);
    chkboxShowFileSize = MakeCheck(grpBoxFileDetails, "File Size", 12, 80, 250);
    // The item indexes 0, 1 and 2 (Name, Date, Size) are what the settings table stores for
    // SortingCriteria; HandOverSortKind maps them to the kind pairs 1/2, 5/6 and 3/4.
    rgrpSortBy = new TRadioGroup("Sorting Criteria",
                                 {"Sort by Name", "Sort by Date", "Sort by Size"}, gboxPage4);
    rgrpSortBy->setGeometry(200, 126, 276, 78);
    // Index 0 is Ascending and 1 Descending; with the criterion they pick the sort kind, for
    // example Date (1) and Descending (1) give 6.
    rgrpSortMethod = new TRadioGroup("Sorting Method", {"Ascending", "Descending"}, gboxPage4);
    rgrpSortMethod->setGeometry(200, 212, 276, 60);
    chkboxUseDefaultsOnPage4 = MakeCheck(gboxPage4, "Use default values", 200, 282, 276);

    // Page 5: the tab order visits the font edit last, though it stands above the header
    // size.
    gboxPage5 = MakePage(this, 5);
    imgPage5 = MakePicture(gboxPage5, 5);
    grpBoxTextProp = MakeGroup(gboxPage5, "Text Properties", 200, 14, 276, 160);
    stxtHeaderColor = MakeLabel(grpBoxTextProp, "Header Color:", 12, 24, 90);
    // Each swatch sits at 108 and its Browse button at 142 on the same row, two pixels lower than
    // the label's top.
    editHeaderColor = MakeSwatch(grpBoxTextProp, 108, 22);
    btnSelectHeaderColor = MakeButton(grpBoxTextProp, "Browse", 142, 20);
    stxtTextColor = MakeLabel(grpBoxTextProp, "Text Color:", 12, 52, 90);
    editTextColor = MakeSwatch(grpBoxTextProp, 108, 50);
    btnSelectTextColor = MakeButton(grpBoxTextProp, "Browse", 142, 48);
    stxtHeaderTag = MakeLabel(grpBoxTextProp, "Header Size:", 12, 108, 90);
    // The list holds the chosen index in the file but hands over the item text: the stored default
    // index 2 hands over "H3".
    cmbHeaderSize = new TComboBox({"H1", "H2", "H3", "H4"}, grpBoxTextProp);
    cmbHeaderSize->setGeometry(108, 106, 60, 21);
    stxtFontSize = MakeLabel(grpBoxTextProp, "Font Size:", 12, 134, 90);
    seditFontSize = MakeSpin(grpBoxTextProp, 1, 5, 1, 108, 132, 50);
    // The font label and edit are created after the font size spin although they stand at 80,
    // between Text Color and Header Size; moving these two lines up would change the tab order.
    stxtFont = MakeLabel(grpBoxTextProp, "Font:", 12, 80, 90);
    editAlbumFont = MakeEdit(grpBoxTextProp, 0, 108, 78, 156);
    grpBoxLinkProp = MakeGroup(gboxPage5, "Link Properties", 200, 182, 276, 86);
    stxtLinkColor = MakeLabel(grpBoxLinkProp, "Color:", 12, 24, 90);
    editLinkColor = MakeSwatch(grpBoxLinkProp, 108, 22);
    btnSelectLinkColor = MakeButton(grpBoxLinkProp, "Browse", 142, 20);
    stxtVLinkColor = MakeLabel(grpBoxLinkProp, "Visited Color:", 12, 54, 90);
    editVLinkColor = MakeSwatch(grpBoxLinkProp, 108, 52);
    btnSelectVLinkColor = MakeButton(grpBoxLinkProp, "Browse", 142, 50);
    chkboxUseDefaultsOnPage5 = MakeCheck(gboxPage5, "Use default values", 200, 282, 276);

    // Page 6
    gboxPage6 = MakePage(this, 6);
    imgPage6 = MakePicture(gboxPage6, 6);
    grpBoxBgProp = MakeGroup(gboxPage6, "Background Colors", 200, 10, 276, 84);
    stxtBgColor = MakeLabel(grpBoxBgProp, "Page:", 12, 24, 90);
    editBgColor = MakeSwatch(grpBoxBgProp, 108, 22);
    btnSelectBgColor = MakeButton(grpBoxBgProp, "Browse", 142, 20);
    // This check box serves as the label of the thumbnail background row; its state decides
    // whether the table background Browse button is enabled once page 6 defaults are off.
    chkboxUseTableBgColor = MakeCheck(grpBoxBgProp, "Thumbnails:", 10, 54, 96);
    editTableBgColor = MakeSwatch(grpBoxBgProp, 108, 52);
    btnSelectTableBgColor = MakeButton(grpBoxBgProp, "Browse", 142, 50);
    // The width of 150 ends the box at 350, before the Advanced Settings button at 358.
    chkboxUseDefaultsOnPage6 = MakeCheck(gboxPage6, "Use default values", 200, 284, 150);
    btnAdvancedSettings = MakeButton(gboxPage6, "&Advanced Settings", 358, 280, 118);
    // Created after the Advanced Settings button, this group comes after it in the tab order
    // although it stands above it.
    GroupBox1 = MakeGroup(gboxPage6, "Background Options", 200, 100, 276, 172);
    stxtBgImage = MakeLabel(GroupBox1, "Image:", 12, 20, 250);
    stxrBgSound = MakeLabel(GroupBox1, "Sound:", 12, 94, 250);
    // The sound edit is created before the image edit, so Tab reaches it first although it stands
    // lower.
    editBgSound = MakeEdit(GroupBox1, 255, 12, 112, 252);
    editBgImage = MakeEdit(GroupBox1, 255, 12, 38, 252);
    btnSelectBgImage = MakeButton(GroupBox1, "Browse", 189, 64);
    btnSelectBgSound = MakeButton(GroupBox1, "Browse", 189, 138);

    // Page 7
    gboxPage7 = MakePage(this, 7);
    imgPage7 = MakePicture(gboxPage7, 7);
    lblHeading7 = MakeHeading(gboxPage7, "Generate Catalog");
    lblInfo7 = MakeInfo(gboxPage7,
                        "You have made all the required selections. To start generating new "
                        "catalog, click the 'Finish' button below (notice that there are "
                        "options left below this page).",
                        70);
    // Loading page 7's settings sets this bar back to 0.
    ProgressBar1 = new TProgressBar(gboxPage7);
    ProgressBar1->setGeometry(216, 146, 262, 18);
    // The same text is written back whenever page 7's settings are loaded, which also clears the
    // text of an earlier run.
    lblProgressInfo = new TLabel("Waiting for user input...", gboxPage7);
    lblProgressInfo->setGeometry(216, 168, 262, 16);
    // The longest caption needs more than the right-hand column from 216 on.
    chkBoxLaunchDefaultBrowser =
        MakeCheck(gboxPage7, "Launch default Web browser after processing", 200, 214, 280);
    chkboxSaveSettings =
        MakeCheck(gboxPage7, "Save made settings as new default values", 200, 236, 280);
    chkBoxExitAfterGenerating =
        MakeCheck(gboxPage7, "Exit the program after the catalog is made", 200, 258, 280);
    // These three states hold only until page 7's keys are loaded, which read LaunchDefaultBrowser
    // with default 1 and SaveSettings and ExitAfterGenerating with default 0.
    chkBoxLaunchDefaultBrowser->SetState(cbChecked);
    chkboxSaveSettings->SetState(cbChecked);
    chkBoxExitAfterGenerating->SetState(cbChecked);

    // Settings without a visible control. Nobody sees them, so they take no focus: Tab
    // never reaches them and Space never changes them (Esc still presses Exit).
    seditNameMaxLen = MakeSpin(this, 0, 250, 16, 8, kHiddenTop);
    seditThumbnailBorder = MakeSpin(this, 0, 25, 0, 80, kHiddenTop);
    seditTableBorder = MakeSpin(this, 0, 25, 0, 152, kHiddenTop);
    // Two pixels lower than the spins on the same hidden row.
    chkboxGenerateHTMLImages = MakeCheck(this, "Generate HTML images", 224, kHiddenTop + 2, 200);
    // Sits at 461, 30 pixels below the hidden row.
    btnExit = MakeButton(this, "Exit", 8, kHiddenTop + 30, 90);
    for (QWidget* W :
         std::initializer_list<QWidget*>{seditNameMaxLen, seditThumbnailBorder, seditTableBorder,
                                         chkboxGenerateHTMLImages, btnExit}) {
        // With no focus policy the widgets still exist and keep their values for loading, saving
        // and hand-over.
        W->setFocusPolicy(Qt::NoFocus);
    }

    // Line and button row; later buttons stand in front of earlier ones in the same place.
    Bevel2 = new TBevel(TBevel::bsBottomLine, this);
    // The line at 313 separates the pages from the button row at 332; the row ends at 355, inside
    // the client height of 367.
    Bevel2->setGeometry(8, 313, 485, 4);
    // Back and Begin share x 109, and Finish, Close and Cancel share x 301, so only the front one
    // of each set is seen.
    btnBack = MakeButton(this, "< &Back", 109, 332, 90);
    btnNext = MakeButton(this, "&Next >", 201, 332, 90);
    btnFinish = MakeButton(this, "&Finish", 301, 332, 90);
    btnHelp = MakeButton(this, "&Help", 401, 332, 90);
    btnBegin = MakeButton(this, "< &Begin", 109, 332, 90);
    btnClose = MakeButton(this, "&Close", 301, 332, 90);
    btnCancel = MakeButton(this, "&Cancel", 301, 332, 90);
    // raise() moves each of the three to the top in turn, leaving Cancel frontmost, then Close,
    // then Begin.
    for (QWidget* W : {static_cast<QWidget*>(btnBegin), static_cast<QWidget*>(btnClose),
                       static_cast<QWidget*>(btnCancel)}) {
        W->raise();
    }
    // With Cancel hidden, Close is the button that shows at 301 in front of Finish.
    btnCancel->setVisible(false);

    // The tab order follows the order of creation within each parent; the buttons of the
    // row follow the pages.
    Bevel1->lower();
}
