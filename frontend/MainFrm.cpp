/*
 * Implements the main wizard dialog. Construction builds the controls, binds the buttons and check
 * boxes to their handlers, and ends in FormCreate, which steps to page 1. The first paint posts a
 * deferred FormPaint that loads all seven pages and may start a command-line run. StepPage and
 * AdvanceToLastPage move FCurrentPage: ValidatePage runs before a page is left, LoadPageSettings
 * on a page, then ShowPage and UpdateNavButtons. GenerateAlbum hands the settings over, runs
 * Generate, reports the error log and restores the buttons whether the run returns or throws.
 * FDesktopOpenings, FClosePending and FCloseTimer let a close wait for the desktop's answer to a
 * browser launch.
 */
#include "MainFrm.h"

#include "AdvsetFrm.h"
#include "Album.h"
#include "Application.h"
#include "ClientUI.h"
#include "FileSearch.h"
#include "FileSystem.h"
#include "FileUtils.h"
#include "PinnedFolder.h"
#include "SettingsTable.h"
#include "TextUtils.h"

#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <optional>

TMainDlg* MainDlg = nullptr;

namespace {

// When set by SetCommandLineForTests, CommandLineFolder returns this instead of the first program
// argument; an empty optional means the argument is read.
std::optional<std::string> CommandLineOverride;

// The message texts of the page checks.
constexpr const char* kBadAlbumFileNameText =
    "Catalog file name contains characters which are not suggested !\r"
    "Please enter correct name without special characters before continue.";
constexpr const char* kOverwriteAlbumFileText =
    "Selected Catalog file already exists in selected directory !\r"
    "Do you want to overwrite existing file ?";
constexpr const char* kDeleteEarlierFilesText =
    "There is probably at least one Catalog file already in selected directory !\r"
    "Do you want to delete these existing files ?";
constexpr const char* kBadDirectoryText =
    "Selected image source / catalog directory does not exist or it is not writable !\r"
    "Please select correct source image directory before continue.\r\r"
    "Note: Catalog file is saved in this same directory.";
constexpr const char* kMissingBgImageText = "Selected image for background image does not exist !\r"
                                            "Please select correct source image before continue.";
// A std::string rather than a constant pointer so that FirstPageAnswered can append the page path
// with +.
const std::string kBrowserFailedText =
    "The catalog was made, but the default Web browser could not be launched to show it.\r"
    "Open this page yourself:\r";
constexpr const char* kMissingBgSoundText = "Selected file for background sound does not exist !\r"
                                            "Please select correct source file before continue.";

} // namespace

// --- Creation ---------------------------------------------------------------------

TMainDlg::TMainDlg() : TForm(nullptr, "Lumivar", 500, 367) {
    // Set before the controls are built and FormCreate runs; each new instance takes the variable
    // over.
    MainDlg = this;
    CreateControls();
    BindEvents();
    SetCancelButton(btnExit);
    // Runs last, because its StepPage(1) uses the controls and handlers made just above.
    FormCreate();
}

TMainDlg::~TMainDlg() {
    // Cleared only while it still names this instance, so destroying an earlier instance does not
    // null out a later one.
    if (MainDlg == this) {
        MainDlg = nullptr;
    }
}

void TMainDlg::BindEvents() {
    // The filter lets eventFilter see the edit's focus-out and complete the file name with
    // ".html".
    editAlbumFileName->installEventFilter(this);
    OnClick(btnBrowseFolders, [this] { btnBrowseFoldersClick(); });
    chkboxCreateMultipleFiles->OnClick = [this] { chkboxCreateMultipleFilesClick(); };
    chkboxUseDefaultsOnPage3->OnClick = [this] { chkboxUseDefaultsOnPage3Click(); };
    chkboxUseDefaultsOnPage4->OnClick = [this] { chkboxUseDefaultsOnPage4Click(); };
    OnClick(btnSelectHeaderColor, [this] { btnSelectHeaderColorClick(); });
    OnClick(btnSelectTextColor, [this] { btnSelectTextColorClick(); });
    OnClick(btnSelectLinkColor, [this] { btnSelectLinkColorClick(); });
    OnClick(btnSelectVLinkColor, [this] { btnSelectVLinkColorClick(); });
    chkboxUseDefaultsOnPage5->OnClick = [this] { chkboxUseDefaultsOnPage5Click(); };
    OnClick(btnSelectBgColor, [this] { btnSelectBgColorClick(); });
    chkboxUseTableBgColor->OnClick = [this] { chkboxUseTableBgColorClick(); };
    OnClick(btnSelectTableBgColor, [this] { btnSelectTableBgColorClick(); });
    chkboxUseDefaultsOnPage6->OnClick = [this] { chkboxUseDefaultsOnPage6Click(); };
    OnClick(btnAdvancedSettings, [this] { btnAdvancedSettingsClick(); });
    OnClick(btnSelectBgImage, [this] { btnSelectBgImageClick(); });
    OnClick(btnSelectBgSound, [this] { btnSelectBgSoundClick(); });
    OnClick(btnExit, [this] { btnExitClick(); });
    OnClick(btnBack, [this] { btnBackClick(); });
    OnClick(btnNext, [this] { btnNextClick(); });
    OnClick(btnFinish, [this] { btnFinishClick(); });
    OnClick(btnHelp, [this] { btnHelpClick(); });
    OnClick(btnBegin, [this] { btnBeginClick(); });
    OnClick(btnClose, [this] { btnCloseClick(); });
    OnClick(btnCancel, [this] { btnCancelClick(); });
    FCloseTimer.setSingleShot(true);
    // The timeout goes through CloseNow, which does nothing once no close is pending, so a timeout
    // after the desktop has already answered has no effect.
    connect(&FCloseTimer, &QTimer::timeout, this, [this] { Guarded([this] { CloseNow(); }); });
}

// Numbers outside 1..7 give nullptr, which ShowPage uses to leave the pages as they are.
QGroupBox* TMainDlg::Page(std::int32_t Number) const {
    switch (Number) {
    case 1:
        return gboxPage1;
    case 2:
        return gboxPage2;
    case 3:
        return gboxPage3;
    case 4:
        return gboxPage4;
    case 5:
        return gboxPage5;
    case 6:
        return gboxPage6;
    case 7:
        return gboxPage7;
    default:
        return nullptr;
    }
}

// --- Pages and buttons --------------------------------------------------------------

void TMainDlg::ShowPage(std::int32_t Page) {
    if (QGroupBox* Shown = this->Page(Page)) {
        Shown->raise();
        for (std::int32_t P = 1; P <= 7; ++P) {
            this->Page(P)->setVisible(P == Page);
        }
    }
    // The help context follows FCurrentPage, not the Page argument: on page 3 it is 100 + 10 × 2 =
    // 120.
    SetHelpContext(100 + 10 * (FCurrentPage - 1));
}

void TMainDlg::UpdateNavButtons() {
    btnNext->setEnabled(FCurrentPage < 7);
    btnBack->setEnabled(FCurrentPage > 1);
    // Finish is offered from page 3 on, because AdvanceToLastPage then checks the remaining pages
    // before the run.
    btnFinish->setEnabled(FCurrentPage >= 3);
    // Cancel is shown only while GenerateAlbum runs.
    btnCancel->setVisible(false);
}

void TMainDlg::DisableNavButtons() {
    btnNext->setEnabled(false);
    btnBack->setEnabled(false);
    btnFinish->setEnabled(false);
    btnBegin->setVisible(false);
    btnClose->setVisible(false);
}

void TMainDlg::UpdateRowsPerFileEnabled() {
    seditThumbRowsPerFile->setEnabled(chkboxCreateMultipleFiles->State() == cbChecked);
}

void TMainDlg::UpdateTableBgColorEnabled() {
    // The table colour can be picked only while that colour is in use and the page-6 defaults box
    // is unchecked.
    btnSelectTableBgColor->setEnabled(chkboxUseTableBgColor->State() == cbChecked &&
                                      chkboxUseDefaultsOnPage6->State() == cbUnchecked);
}

void TMainDlg::chkboxUseTableBgColorClick() {
    UpdateTableBgColorEnabled();
}

// --- Page checks --------------------------------------------------------------------

bool TMainDlg::ValidatePage(std::int32_t Page) {
    // A failed check clears Result but the later checks still run, so one step can show several
    // warnings.
    bool Result = true;
    if (Page == 1) {
        const std::string FileName = editAlbumFileName->Text();
        const std::string Folder = editAlbumDirectory->Text();
        const std::string FilePath = Folder + "/" + FileName;
        // The first look at the folder, before any question: what is asked about, deleted
        // and checked here, and what the run then makes, is in the folder found now.
        HoldAlbumFolder(Folder);
        // A bad name skips the overwrite and delete questions, but the folder check below still
        // runs.
        if (!IsValidFileName(FileName)) {
            DialogService().Warning(kBadAlbumFileNameText);
            Result = false;
        } else if (!Folder.empty()) {
            // Nothing is asked or deleted without a folder: the path would name a file
            // of the root folder.
            if (FileExists(FilePath)) {
                // Declining keeps the user on page 1; accepting deletes the existing file now,
                // before any run.
                if (DialogService().Confirm(kOverwriteAlbumFileText)) {
                    DeleteFile(FilePath);
                } else {
                    Result = false;
                }
            } else if (!ExtractBaseName(FileName).empty() && PrefixedFilesExist(FilePath)) {
                if (DialogService().Confirm(kDeleteEarlierFilesText)) {
                    DeletePrefixedFiles(FilePath);
                }
            }
        }
        // Runs whatever the earlier checks gave, and also for an empty folder name.
        if (!(DirectoryExists(Folder) && IsDirectoryWritable(Folder))) {
            DialogService().Warning(kBadDirectoryText);
            Result = false;
        }
    } else if (Page == 6) {
        const std::string BgImage = editBgImage->Text();
        // An empty path means none was chosen and passes; only a named file that is missing warns.
        if (!BgImage.empty() && !FileExists(BgImage)) {
            DialogService().Warning(kMissingBgImageText);
            Result = false;
        }
        const std::string BgSound = editBgSound->Text();
        if (!BgSound.empty() && !FileExists(BgSound)) {
            DialogService().Warning(kMissingBgSoundText);
            Result = false;
        }
        // The advanced dialog checks its controls, not its stored fields, and its warnings follow
        // those of page 6.
        if (!FAdvSetDlg->ValidateSettings()) {
            Result = false;
        }
    }
    return Result;
}

void TMainDlg::HoldAlbumFolder(const std::string& Folder) {
    // The earlier hold always goes first, so an empty or missing folder leaves no hold at all.
    FAlbumFolder.reset();
    if (Folder.empty()) {
        return;
    }
    FAlbumFolder = std::make_unique<TPinnedFolder>(Folder, TPinnedFolder::TLastStep::Follow);
    // A folder that is not there is looked up by its name again at the next look.
    if (!FAlbumFolder->IsOpen()) {
        FAlbumFolder.reset();
    }
}

void TMainDlg::ReleaseAlbumFolder() {
    FAlbumFolder.reset();
}

void TMainDlg::editAlbumFileNameExit() {
    const std::string Text = editAlbumFileName->Text();
    // The extension is compared in lower case (ASCII only), so "Album.HTML" is left as typed.
    std::string Ext = ExtractFileExt(Text);
    for (char& C : Ext) {
        if (C >= 'A' && C <= 'Z') {
            C = static_cast<char>(C - 'A' + 'a');
        }
    }
    if (Ext == ".html") {
        return;
    }
    // Otherwise the directory part and the last dot's suffix go and ".html" is added: "photos.htm"
    // and "photos" both become "photos.html", "a.b.jpg" becomes "a.b.html".
    std::string Name = ExtractFileName(Text);
    if (const auto Dot = Name.rfind('.'); Dot != std::string::npos) {
        Name.erase(Dot);
    }
    editAlbumFileName->SetText(Name + ".html");
}

bool TMainDlg::eventFilter(QObject* Watched, QEvent* Event) {
    // Only the user leaves the edit: by Tab, Shift+Tab or a click on another control.
    // Hiding its page (a page step, the command-line walk) also moves the focus on as if
    // by Tab, but the edit is no longer visible then; a window switch, a popup and an
    // accelerator that moves the focus are no exit either.
    if (Watched == editAlbumFileName && Event->type() == QEvent::FocusOut) {
        // A FocusOut event is a QFocusEvent, so the cast gives the reason.
        const auto Reason = static_cast<QFocusEvent*>(Event)->reason();
        if ((Reason == Qt::TabFocusReason || Reason == Qt::BacktabFocusReason ||
             Reason == Qt::MouseFocusReason) &&
            editAlbumFileName->isVisible()) {
            Guarded([this] { editAlbumFileNameExit(); });
        }
    }
    // The event is always passed on, never consumed here.
    return TForm::eventFilter(Watched, Event);
}

// --- Navigation ---------------------------------------------------------------------

void TMainDlg::StepPage(std::int32_t Direction) {
    // P keeps the page being left.
    const std::int32_t P = FCurrentPage;
    if (Direction == -1 && P > 1) {
        FCurrentPage = P - 1;
        if (FCurrentPage == 1) {
            ReleaseAlbumFolder();
        }
        // Going back reloads the page being left (P); going forward loads the page arrived at (P +
        // 1).
        LoadPageSettings(P);
        ShowPage(FCurrentPage);
    } else if (Direction == 1 && P < 7 && ValidatePage(P)) {
        FCurrentPage = P + 1;
        LoadPageSettings(P + 1);
        ShowPage(FCurrentPage);
    }
    UpdateNavButtons();
}

bool TMainDlg::AdvanceToLastPage() {
    // Checks the current page, then loads and checks each later page, stopping at the first
    // failure and showing that page; from page 3 it checks 3, 4, 5, 6 and 7.
    bool Ok = ValidatePage(FCurrentPage);
    while (Ok && FCurrentPage < 7) {
        ++FCurrentPage;
        LoadPageSettings(FCurrentPage);
        Ok = ValidatePage(FCurrentPage);
    }
    ShowPage(FCurrentPage);
    UpdateNavButtons();
    return Ok;
}

void TMainDlg::btnNextClick() {
    StepPage(1);
}

void TMainDlg::btnBackClick() {
    StepPage(-1);
}

void TMainDlg::btnBeginClick() {
    ReleaseAlbumFolder();
    btnBegin->setVisible(false);
    btnClose->setVisible(false);
    UpdateNavButtons();
    // With FCurrentPage at 0, StepPage(1) checks page 0, which always passes, and lands on page 1;
    // the loop then reloads every page from the file.
    FCurrentPage = 0;
    StepPage(1);
    for (std::int32_t P = 1; P <= 7; ++P) {
        LoadPageSettings(P);
    }
}

void TMainDlg::btnCloseClick() {
    if (chkboxSaveSettings->State() == cbChecked) {
        // Saving comes before Close, so an error raised by SaveDefaults leaves the window open.
        SaveDefaults();
    }
    Close();
}

void TMainDlg::btnHelpClick() {
    // Page 3 opens the help topic "STEP_3".
    Application().HelpJump("STEP_" + std::to_string(FCurrentPage));
}

void TMainDlg::btnExitClick() {
    Close();
}

void TMainDlg::btnAdvancedSettingsClick() {
    // OK or Cancel in that dialog decides whether its stored fields change.
    FAdvSetDlg->ShowModal();
}

void TMainDlg::btnBrowseFoldersClick() {
    // A cancelled folder choice gives no value and leaves the edit as it was.
    if (auto Folder = DialogService().BrowseForFolder("Select Image Source Folder")) {
        editAlbumDirectory->SetText(*Folder);
    }
}

void TMainDlg::ChooseColor(TColorSwatch* Swatch) {
    if (ColorDialog1.Execute()) {
        Swatch->SetColor(ColorDialog1.Color);
    }
}

void TMainDlg::btnSelectHeaderColorClick() {
    ChooseColor(editHeaderColor);
}
void TMainDlg::btnSelectTextColorClick() {
    ChooseColor(editTextColor);
}
void TMainDlg::btnSelectLinkColorClick() {
    ChooseColor(editLinkColor);
}
void TMainDlg::btnSelectVLinkColorClick() {
    ChooseColor(editVLinkColor);
}
void TMainDlg::btnSelectBgColorClick() {
    ChooseColor(editBgColor);
}
void TMainDlg::btnSelectTableBgColorClick() {
    ChooseColor(editTableBgColor);
}

void TMainDlg::btnSelectBgImageClick() {
    // Set on every click, so each browse starts in the program folder.
    OpenPictureDialog1.InitialDir = Application().ProgramFolder();
    OpenPictureDialog1.Filter =
        "All supported files |*.jpg; *.jpeg; *.gif; *.jpe|JPEG images (*.jpg, *.jpeg, "
        "*.jpe)|*.jpg;*.jpeg;*.jpe|GIF images (*.gif)|*.gif";
    OpenPictureDialog1.Picture = true;
    if (OpenPictureDialog1.Execute()) {
        editBgImage->SetText(OpenPictureDialog1.FileName);
    }
}

void TMainDlg::btnSelectBgSoundClick() {
    OpenDialog1.InitialDir = Application().ProgramFolder();
    OpenDialog1.Filter = "All files (*.*)|*.*";
    if (OpenDialog1.Execute()) {
        editBgSound->SetText(OpenDialog1.FileName);
    }
}

// --- Hand-over ----------------------------------------------------------------------

std::string ColorToHtml(std::int32_t Color) {
    char Buffer[16];
    // The value 0x00BBGGRR prints as "BBGGRR"; swapping positions 0 with 4 and 1 with 5 gives
    // "RRGGBB". Example: 0x0000FF prints "0000FF", becomes "F0000F", then "FF0000", returned as
    // "#FF0000".
    std::snprintf(Buffer, sizeof Buffer, "%06X", static_cast<unsigned>(Color));
    std::string H = Buffer;
    std::swap(H[0], H[4]);
    std::swap(H[1], H[5]);
    return "#" + H;
}

void TMainDlg::ApplySettings() {
    HandOverSettings(*this, *FAdvSetDlg, AlbumSettings);
    // The generator borrows this dialog's progress bar, label and application for the run.
    ProgressBar = ProgressBar1;
    ProgressLabel = lblProgressInfo;
    HostApp = &Application();
    // Cleared so that a Cancel from an earlier run does not stop the new one.
    Cancelled = false;
}

// --- Start-up and runs --------------------------------------------------------------

std::string TMainDlg::CommandLineFolder() {
    if (CommandLineOverride) {
        return *CommandLineOverride;
    }
    return Application().Argument(1);
}

void TMainDlg::SetCommandLineForTests(const std::string* Folder) {
    CommandLineOverride = Folder ? std::optional<std::string>(*Folder) : std::nullopt;
}

int TMainDlg::ExitStatus() const {
    // Reads as (no folder || complete) ? 0 : 1: a command-line run that did not complete gives 1,
    // any case without a folder gives 0.
    return CommandLineFolder().empty() || FLastRunComplete ? 0 : 1;
}

void TMainDlg::FormCreate() {
    Application().SetHelpFile(Application().ProgramFolder() + "lumivar.hlp");
    btnBegin->setVisible(false);
    btnClose->setVisible(false);
    UpdateNavButtons();
    FCurrentPage = 0;
    FFirstPaint = true;
    // Created before any page is loaded, because page 6's load and check use it.
    FAdvSetDlg = new TAdvSetDlg(this);
    StepPage(1);
}

void TMainDlg::paintEvent(QPaintEvent* Event) {
    TForm::paintEvent(Event);
    // The first paint's work (loads and perhaps a whole run, which pumps messages) runs
    // right after this paint rather than inside it, where Qt allows no nested painting.
    if (FFirstPaint && !FPaintPosted) {
        // FPaintPosted posts the work once, however often paint runs before the timer fires.
        FPaintPosted = true;
        QTimer::singleShot(0, this, [this] {
            // FormPaint and OnStarted run in separate Guarded calls, so OnStarted follows even
            // when FormPaint raised.
            Guarded([this] { FormPaint(); });
            if (OnStarted) {
                Guarded(OnStarted);
            }
        });
    }
}

void TMainDlg::FormPaint() {
    // Guards against a second call; only the first paint loads the pages.
    if (!FFirstPaint) {
        return;
    }
    FFirstPaint = false;
    for (std::int32_t P = 1; P <= 7; ++P) {
        LoadPageSettings(P);
    }
    RunFromCommandLine();
}

void TMainDlg::RunFromCommandLine() {
    const std::string Folder = CommandLineFolder();
    if (Folder.empty()) {
        return;
    }
    // The argument is filled into page 1, then every page from the current one is checked as with
    // Finish.
    editAlbumDirectory->SetText(Folder);
    if (!AdvanceToLastPage()) {
        return;
    }
    // A command-line run opens no browser, saves no settings and closes the program afterwards.
    chkBoxLaunchDefaultBrowser->SetState(cbUnchecked);
    chkboxSaveSettings->SetState(cbUnchecked);
    chkBoxExitAfterGenerating->SetState(cbChecked);
    GenerateAlbum();
}

void TMainDlg::btnFinishClick() {
    // On page 7 the run starts without a new check; from earlier pages only when every remaining
    // check passes.
    if (FCurrentPage == 7 || AdvanceToLastPage()) {
        GenerateAlbum();
    }
}

void TMainDlg::btnCancelClick() {
    // Only raises the flag; the running generation reads Cancelled and stops.
    Cancelled = true;
}

void TMainDlg::OpenFirstPage() {
    const std::string Directory = ExtractFilePath(editAlbumFileName->Text());
    // A FirstPageName beginning with '/' is taken as it is; otherwise it is joined to the album
    // file's directory.
    const bool Absolute = !FirstPageName.empty() && FirstPageName[0] == '/';
    const std::string Page = ExpandFileName(Absolute ? FirstPageName : Directory + FirstPageName);
    // Counted before the request, and counted down in FirstPageAnswered when the desktop answers.
    ++FDesktopOpenings;
    DialogService().ShellOpen(FirstPageName, Directory,
                              [Self = QPointer<TMainDlg>(this), Page](bool Opened) {
                                  // If the dialog has been destroyed before the answer, the
                                  // QPointer is null and nothing happens.
                                  if (Self) {
                                      Guarded([&] { Self->FirstPageAnswered(Opened, Page); });
                                  }
                              });
}

void TMainDlg::FirstPageAnswered(bool Opened, const std::string& Page) {
    --FDesktopOpenings;
    // The waiting close completes only when the last outstanding answer arrives.
    const bool Closing = FClosePending && FDesktopOpenings == 0;
    if (Closing) {
        FCloseTimer.stop();
    }
    // The user must learn where the album is when no browser shows it; nobody is told
    // once the program has been closed.
    if (!Opened && isVisible()) {
        DialogService().Warning(kBrowserFailedText + Page);
    }
    if (Closing) {
        CloseNow();
    }
}

void TMainDlg::CloseAfterRun() {
    // With no opening outstanding the window closes at once; otherwise input is blocked and the
    // timer started, and whichever comes first, the answer or the timeout, closes through
    // CloseNow.
    if (FDesktopOpenings == 0) {
        Close();
        return;
    }
    FClosePending = true;
    FCloseWaitInput.emplace(*this);
    FCloseTimer.start(FCloseWaitMs);
}

void TMainDlg::CloseNow() {
    if (!FClosePending) {
        return;
    }
    // Clearing the flag first makes a second trigger, answer or timeout, do nothing.
    FClosePending = false;
    FCloseTimer.stop();
    FCloseWaitInput.reset();
    Application().SetCursor(crDefault);
    Close();
}

void TMainDlg::GenerateAlbum() {
    // The busy pointer stays on through the whole run; AfterRun resets it.
    Application().SetCursor(crAppStart);
    DisableNavButtons();
    btnCancel->setVisible(true);
    chkboxSaveSettings->setEnabled(false);
    chkBoxLaunchDefaultBrowser->setEnabled(false);
    chkBoxExitAfterGenerating->setEnabled(false);

    const auto AfterRun = [this] {
        ReleaseAlbumFolder();
        UpdateNavButtons();
        btnBegin->setVisible(true);
        btnClose->setVisible(true);
        chkboxSaveSettings->setEnabled(true);
        chkBoxLaunchDefaultBrowser->setEnabled(true);
        chkBoxExitAfterGenerating->setEnabled(true);
        // A close that waits for the desktop shows that the program is still busy.
        Application().SetCursor(FClosePending ? crAppStart : crDefault);
    };
    // Stays false if the run raises, is cancelled or logs errors, which makes a command-line exit
    // status of 1.
    FLastRunComplete = false;
    try {
        ApplySettings();
        Generate();
        const std::string Log = GetErrorLog();
        if (!Log.empty()) {
            if (CommandLineFolder().empty()) {
                DialogService().Warning(Log);
            } else {
                // No box in a command-line run: the log goes to whoever started it.
                PrintLines(stderr, Log);
            }
        }
        // A non-empty error log counts as a failed run, like a cancel; a command-line run then
        // closes without opening or saving anything.
        if (Cancelled || !Log.empty()) {
            SetProgress(0, "Cancelled.");
            if (!CommandLineFolder().empty()) {
                Close();
            }
        } else {
            if (chkBoxLaunchDefaultBrowser->Checked()) {
                OpenFirstPage();
            }
            if (chkboxSaveSettings->Checked()) {
                SaveDefaults();
            }
            FLastRunComplete = true;
            if (chkBoxExitAfterGenerating->Checked()) {
                CloseAfterRun();
            }
        }
    } catch (...) {
        // The buttons are restored before the error is passed on, so the dialog stays usable.
        AfterRun();
        throw;
    }
    AfterRun();
}
