// The main dialog of velaro: seven pages of settings with a row of buttons to step
// through them, start a run and end the program; the pages are loaded from and saved to
// "Settings.ini" beside the program, checked before they are left, handed over to the
// album generator, and a run is controlled from here (also the command-line run).
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CheckBox.h"
#include "ColorSwatch.h"
#include "ComboBox.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Form.h"
#include "InputBlock.h"
#include "Label.h"
#include "ProgressBar.h"
#include "RadioGroup.h"
#include "SpinEdit.h"

class TAdvSetDlg;
class TPinnedFolder;

class TMainDlg : public TForm {
public:
    // Builds the window and runs FormCreate (page 1 loaded and shown).
    TMainDlg();
    ~TMainDlg() override;

    std::int32_t FCurrentPage = 0; // 0 until the first step, then 1 to 7
    bool FFirstPaint = true;       // until the first paint has been handled
    // True after a complete run, False after a failed, cancelled or raised one: with a
    // command-line folder, the program's exit status (0 or 1).
    bool FLastRunComplete = false;
    // The program's exit status once this dialog has closed, as the main block returns
    // it: 0 without a command-line folder, whatever its runs did, and after a complete
    // last run; 1 when the last run from the command line did not complete.
    int ExitStatus() const;
    // Runs once the first paint's work (the page loads and the command-line run) is over,
    // also when it raised an error. Without a screen the main block closes the dialog
    // here, where the program would otherwise wait for a person.
    std::function<void()> OnStarted;

    // The one advanced settings dialog (also the form variable AdvSetDlg), created with
    // this dialog and owned by it.
    TAdvSetDlg* AdvancedSettings() const { return FAdvSetDlg; }

    // --- Pages and buttons --------------------------------------------------------
    // Shows page Page (1..7), hides the others, help context 100 + 10 x (FCurrentPage - 1).
    void ShowPage(std::int32_t Page);
    void UpdateNavButtons();  // Next, Back, Finish from FCurrentPage; Cancel hidden
    void DisableNavButtons(); // Next, Back, Finish disabled; Begin, Close hidden
    void UpdateRowsPerFileEnabled();
    void UpdateTableBgColorEnabled();
    void chkboxUseTableBgColorClick();

    // --- Settings file ------------------------------------------------------------
    // "Settings.ini" in the program's folder.
    std::string SettingsFileName() const;
    // Fills the controls of page 1..7 from the file; any other number reads nothing.
    void LoadPageSettings(std::int32_t Page);
    // Writes the 41 keys; the write failure "Unable to write to %s" passes out.
    void SaveDefaults();
    static TCheckBoxState IntToCheckState(std::int32_t Value);
    static std::int32_t CheckStateToInt(TCheckBoxState Value);
    void chkboxCreateMultipleFilesClick();
    void chkboxUseDefaultsOnPage3Click();
    void chkboxUseDefaultsOnPage4Click();
    void chkboxUseDefaultsOnPage5Click();
    void chkboxUseDefaultsOnPage6Click();

    // --- Page checks --------------------------------------------------------------
    // Checks page Page with its boxes (page 1 may delete an earlier album's files after
    // asking); True when the page may be left. Pages other than 1 and 6 pass at once.
    bool ValidatePage(std::int32_t Page);
    void editAlbumFileNameExit(); // completes the album file name with ".html"

    // --- Navigation ---------------------------------------------------------------
    void StepPage(std::int32_t Direction);
    bool AdvanceToLastPage(); // True when page 7 was reached with every check passed
    void btnNextClick();
    void btnBackClick();
    void btnBeginClick();
    void btnCloseClick();
    void btnHelpClick();
    void btnExitClick();
    void btnAdvancedSettingsClick();
    void btnBrowseFoldersClick();
    void btnSelectHeaderColorClick();
    void btnSelectTextColorClick();
    void btnSelectLinkColorClick();
    void btnSelectVLinkColorClick();
    void btnSelectBgColorClick();
    void btnSelectTableBgColorClick();
    void btnSelectBgImageClick();
    void btnSelectBgSoundClick();

    // --- Hand-over, runs and start-up ---------------------------------------------
    void ApplySettings(); // AlbumSettings from the controls; lends bar, label, application
    void FormCreate();
    void FormPaint(); // first paint only: load pages 1 to 7, then the command-line run
    void RunFromCommandLine();
    void btnFinishClick();
    void btnCancelClick();
    void GenerateAlbum();
    // Asks the desktop to show the first index page in its default program and goes on
    // at once; when the desktop reports, whenever that is, that it could not open it, a
    // warning names the page.
    void OpenFirstPage();
    // The close that ends a complete run: at once, unless the desktop is still opening
    // the first page; then once it has answered (its warning first) or FCloseWaitMs has
    // passed, with the busy pointer meanwhile. The window takes no input while it
    // waits (no button, key or click starts anything), so the close never falls on new
    // work, and it closes once.
    void CloseAfterRun();
    // Whether the desktop has not yet answered a request to open a first index page.
    bool DesktopOpening() const { return FDesktopOpenings > 0; }
    int FCloseWaitMs = 6000; // tests shorten it

    // The first command-line argument ('' without one); read afresh at every use.
    // Tests replace it.
    static std::string CommandLineFolder();
    static void SetCommandLineForTests(const std::string* Folder);

    // --- Controls -----------------------------------------------------------------
    TBevel* Bevel1;
    TBevel* Bevel2; // the line above the button row

    QGroupBox* gboxPage1;
    QLabel* imgPage1;
    QLabel* lblHeading1;
    QLabel* lblInfo1;
    QLabel* stxtAlbumFileName;
    TEdit* editAlbumFileName;
    QLabel* stxtAlbumDirectory;
    TEdit* editAlbumDirectory;
    QPushButton* btnBrowseFolders;

    QGroupBox* gboxPage2;
    QLabel* imgPage2;
    QLabel* lblHeading2;
    QLabel* lblInfo2;
    QLabel* stxtAlbumName;
    TEdit* editAlbumName;
    QLabel* stxtAlbumHeader;
    TEdit* editAlbumHeader;
    QLabel* stxtAlbumFooter;
    TEdit* editAlbumFooter;

    QGroupBox* gboxPage3;
    QLabel* imgPage3;
    QLabel* lblHeading3;
    QLabel* lblInfo3;
    QLabel* stxtThumbGeometryW;
    TSpinEdit* seditThumbGeometryW;
    QLabel* stxtX;
    TSpinEdit* seditThumbGeometryH;
    TBevel* Bevel3;
    QLabel* stxtThumbsPerRow;
    TSpinEdit* seditThumbsPerRow;
    TBevel* Bevel4;
    TCheckBox* chkboxCreateMultipleFiles;
    QLabel* stxtMaxRowsPerFile;
    TSpinEdit* seditThumbRowsPerFile;
    TCheckBox* chkboxUseDefaultsOnPage3;

    QGroupBox* gboxPage4;
    QLabel* imgPage4;
    QGroupBox* grpBoxFileDetails;
    TCheckBox* chkboxShowFileName;
    TCheckBox* chkboxShowFileExt;
    TCheckBox* chkboxShowFileTime;
    TCheckBox* chkboxShowFileSize;
    TRadioGroup* rgrpSortBy;
    TRadioGroup* rgrpSortMethod;
    TCheckBox* chkboxUseDefaultsOnPage4;

    QGroupBox* gboxPage5;
    QLabel* imgPage5;
    QGroupBox* grpBoxTextProp;
    QLabel* stxtHeaderColor;
    TColorSwatch* editHeaderColor;
    QPushButton* btnSelectHeaderColor;
    QLabel* stxtTextColor;
    TColorSwatch* editTextColor;
    QPushButton* btnSelectTextColor;
    QLabel* stxtHeaderTag;
    TComboBox* cmbHeaderSize;
    QLabel* stxtFontSize;
    TSpinEdit* seditFontSize;
    QLabel* stxtFont;
    TEdit* editAlbumFont;
    QGroupBox* grpBoxLinkProp;
    QLabel* stxtLinkColor;
    TColorSwatch* editLinkColor;
    QPushButton* btnSelectLinkColor;
    QLabel* stxtVLinkColor;
    TColorSwatch* editVLinkColor;
    QPushButton* btnSelectVLinkColor;
    TCheckBox* chkboxUseDefaultsOnPage5;

    QGroupBox* gboxPage6;
    QLabel* imgPage6;
    QGroupBox* grpBoxBgProp;
    QLabel* stxtBgColor;
    TColorSwatch* editBgColor;
    QPushButton* btnSelectBgColor;
    TCheckBox* chkboxUseTableBgColor;
    TColorSwatch* editTableBgColor;
    QPushButton* btnSelectTableBgColor;
    TCheckBox* chkboxUseDefaultsOnPage6;
    QPushButton* btnAdvancedSettings;
    QGroupBox* GroupBox1;
    QLabel* stxtBgImage;
    QLabel* stxrBgSound;
    TEdit* editBgSound;
    TEdit* editBgImage;
    QPushButton* btnSelectBgImage;
    QPushButton* btnSelectBgSound;

    QGroupBox* gboxPage7;
    QLabel* imgPage7;
    QLabel* lblHeading7;
    QLabel* lblInfo7;
    TProgressBar* ProgressBar1;
    TLabel* lblProgressInfo;
    TCheckBox* chkBoxLaunchDefaultBrowser;
    TCheckBox* chkboxSaveSettings;
    TCheckBox* chkBoxExitAfterGenerating;

    // Below the client area, never seen.
    TSpinEdit* seditNameMaxLen;
    TSpinEdit* seditThumbnailBorder;
    TSpinEdit* seditTableBorder;
    TCheckBox* chkboxGenerateHTMLImages;
    QPushButton* btnExit;

    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnFinish;
    QPushButton* btnHelp;
    QPushButton* btnBegin;
    QPushButton* btnClose;
    QPushButton* btnCancel;

    TColorDialog ColorDialog1;
    TOpenDialog OpenDialog1;
    TOpenDialog OpenPictureDialog1;

    // The seven pages, index 1 to 7.
    QGroupBox* Page(std::int32_t Number) const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateControls();
    void BindEvents();
    void ChooseColor(TColorSwatch* Swatch);
    void FirstPageAnswered(bool Opened, const std::string& Page);
    void CloseNow();

    // Holds the album folder from the page-1 check's first look at it to the end of the run:
    // the questions, the deletes, the check of the folder and the run all go through the
    // folder found then (PinnedFolder.h). Let go when page 1 is shown again and after a run.
    void HoldAlbumFolder(const std::string& Folder);
    void ReleaseAlbumFolder();

    TAdvSetDlg* FAdvSetDlg = nullptr;
    std::unique_ptr<TPinnedFolder> FAlbumFolder;
    bool FPaintPosted = false;
    int FDesktopOpenings = 0; // open requests of first pages not yet answered
    bool FClosePending = false;
    std::optional<TInputBlock> FCloseWaitInput; // held while the close waits
    QTimer FCloseTimer;
};

// The application's main form, while it exists.
extern TMainDlg* MainDlg;

// HTML colour text "#RRGGBB" of a colour value 0x00BBGGRR (more digits above 0xFFFFFF).
std::string ColorToHtml(std::int32_t Color);
