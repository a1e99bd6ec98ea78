/*
 * Holds the advanced settings: the thumbnail subdirectory and clean-up choice, the fallback
 * picture, the three navigation texts and the slide show choice and delay. Each setter stores its
 * value in a field and puts it in the matching control. OK checks the controls, copies them all
 * into the fields only when every check passes, and closes accepted; Cancel closes without
 * touching the fields. The first dialog created is published in AdvSetDlg until it is destroyed.
 */
#include "AdvsetFrm.h"

#include "AboutBoxFrm.h"
#include "Application.h"
#include "ControlFactory.h"
#include "FileSearch.h"
#include "FileUtils.h"

#include <QGroupBox>
#include <QKeyEvent>

// The first dialog constructed; a later one never replaces it, and it is reset to nullptr when
// that first dialog is destroyed.
TAdvSetDlg* AdvSetDlg = nullptr;

namespace {

// The help context F1 opens while the Help button has the focus, instead of the window's own
// context 180.
constexpr int kHelpButtonContext = 97;

// Description and masks alternate, separated by "|"; the first pair offers every supported
// extension at once.
const char* const kPictureFilter = "All supported files |*.jpg; *.jpeg; *.bmp; *.gif; *.jpe|"
                                   "JPEG images (*.jpg, *.jpeg, *.jpe)|*.jpg;*.jpeg;*.jpe|"
                                   "Bitmap images (*.bmp)|*.bmp|"
                                   "GIF images (*.gif)|*.gif";

// "." and ".." pass the character test but name the picture folder and its parent, which
// the clean-up of a run would empty; names of dots and blanks alone are refused with them.
bool OnlyDotsAndBlanks(const std::string& Name) {
    // "..", "." and " . " give true; "a." gives false, and an empty name gives false because
    // ValidateSettings warns about it separately.
    return !Name.empty() && Name.find_first_not_of(". ") == std::string::npos;
}

} // namespace

TAdvSetDlg::TAdvSetDlg(QWidget* Owner) : TForm(Owner, "Advanced Settings", 438, 389) {
    SetHelpContext(180);
    Bevel1 = new TBevel(TBevel::bsFrame, this);
    Bevel1->setGeometry(0, 0, 438, 389);

    // Creation order is the tab order: the three groups from the top, then the buttons.
    grpBoxThumbnailDirectory = MakeGroup(this, "Thumbnail Directory", 8, 6, 330, 148);
    stxtThumbDirectory =
        MakeLabel(grpBoxThumbnailDirectory,
                  "Subdirectory where generated data files will be stored:", 10, 20, 310, 17);
    editThumbDirectory = MakeEdit(grpBoxThumbnailDirectory, 0, 10, 39, 310);
    chkboxEraseExistingFiles =
        MakeCheck(grpBoxThumbnailDirectory, "Clean up this directory", 10, 65, 310);
    stxtEmptyThumbnail =
        MakeLabel(grpBoxThumbnailDirectory,
                  "Alternative image source, if original file is not openable:", 10, 92, 310, 17);
    editEmptyThumbnail = MakeEdit(grpBoxThumbnailDirectory, 0, 10, 114, 228);
    btnBrowseEmptyThumbnail = MakeButton(grpBoxThumbnailDirectory, "&Browse", 245, 112);

    grpboxNavText = MakeGroup(this, "Navigation Texts", 8, 162, 330, 110);
    stextPrevious = MakeLabel(grpboxNavText, "Previous:", 10, 22, 70, 17);
    editPrevious = MakeEdit(grpboxNavText, 0, 84, 20, 236);
    stextNext = MakeLabel(grpboxNavText, "Next:", 10, 50, 70, 17);
    editNext = MakeEdit(grpboxNavText, 0, 84, 48, 236);
    stextIndex = MakeLabel(grpboxNavText, "Index:", 10, 78, 70, 17);
    editIndex = MakeEdit(grpboxNavText, 0, 84, 76, 236);
    stextPrevious->setBuddy(editPrevious);
    stextNext->setBuddy(editNext);
    stextIndex->setBuddy(editIndex);

    grpSlideShow = MakeGroup(this, "Slide Show Settings", 8, 280, 330, 101);
    chkboxSlideShow = MakeCheck(grpSlideShow, "Create automated Web slide show", 10, 26, 310);
    stextSlideDelay = MakeLabel(grpSlideShow, "Delay between slides (seconds):", 10, 60, 200, 17);
    seditSlideDelay = MakeSpin(grpSlideShow, 1, 10000, 1, 220, 58, 100, 22);

    btnOK = MakeButton(this, "&OK", 350, 12, 80);
    btnOK->setDefault(true);
    btnCancel = MakeButton(this, "&Cancel", 350, 44, 80);
    btnAbout = MakeButton(this, "&About", 350, 76, 80);
    btnHelp = MakeButton(this, "&Help", 350, 108, 80);
    SetCancelButton(btnCancel);

    OpenPictureDialog1.Picture = true;

    // The delay spin box is enabled or disabled again at each click of the checkbox.
    chkboxSlideShow->OnClick = [this] { chkboxSlideShowClick(); };
    OnClick(btnOK, [this] { btnOKClick(); });
    OnClick(btnCancel, [this] { btnCancelClick(); });
    OnClick(btnAbout, [this] { btnAboutClick(); });
    OnClick(btnHelp, [this] { btnHelpClick(); });
    OnClick(btnBrowseEmptyThumbnail, [this] { btnBrowseEmptyThumbnailClick(); });

    if (!AdvSetDlg) {
        AdvSetDlg = this;
    }
}

TAdvSetDlg::~TAdvSetDlg() {
    // Only the published dialog clears the global, so destroying a later one leaves it in place.
    if (AdvSetDlg == this) {
        AdvSetDlg = nullptr;
    }
}

void TAdvSetDlg::SetThumbDirectory(const std::string& Value) {
    FThumbDirectory = Value;
    editThumbDirectory->SetText(Value);
}

void TAdvSetDlg::SetEraseExistingFiles(TCheckBoxState Value) {
    FEraseExistingFiles = Value;
    chkboxEraseExistingFiles->SetState(Value);
}

void TAdvSetDlg::SetEmptyThumbnail(const std::string& Value) {
    FEmptyThumbnail = Value;
    editEmptyThumbnail->SetText(Value);
}

void TAdvSetDlg::SetSlideShow(TCheckBoxState Value) {
    FSlideShow = Value;
    chkboxSlideShow->SetState(Value);
    // The delay spin box follows the new state at once, without waiting for a click.
    UpdateSlideDelayEnabled();
}

void TAdvSetDlg::SetSlideShowDelay(std::int32_t Value) {
    FSlideShowDelay = Value;
    seditSlideDelay->SetValue(Value);
}

void TAdvSetDlg::SetPreviousText(const std::string& Value) {
    FPreviousText = Value;
    editPrevious->SetText(Value);
}

void TAdvSetDlg::SetNextText(const std::string& Value) {
    FNextText = Value;
    editNext->SetText(Value);
}

void TAdvSetDlg::SetIndexText(const std::string& Value) {
    FIndexText = Value;
    editIndex->SetText(Value);
}

// Every check runs, so all failing checks show their warnings in one go; the three name checks
// exclude each other, the first that fails wins, and the picture check follows whatever they
// found. An empty picture path is refused without looking at the disk.
bool TAdvSetDlg::ValidateSettings() {
    bool Result = true;
    const std::string Name = editThumbDirectory->Text();
    if (!IsValidFileName(Name)) {
        DialogService().Warning(kBadThumbDirectoryText);
        Result = false;
    } else if (Name.empty()) {
        DialogService().Warning(kEmptyThumbDirectoryText);
        Result = false;
    } else if (OnlyDotsAndBlanks(Name)) {
        DialogService().Warning(kDotsThumbDirectoryText);
        Result = false;
    }
    const std::string Picture = editEmptyThumbnail->Text();
    if (Picture.empty() || !FileExists(Picture)) {
        DialogService().Warning(kMissingEmptyThumbnailText);
        Result = false;
    }
    return Result;
}

// Called only after ValidateSettings passed, so the fields never take values that failed a check.
void TAdvSetDlg::StoreSettings() {
    FThumbDirectory = editThumbDirectory->Text();
    FEraseExistingFiles = chkboxEraseExistingFiles->State();
    FEmptyThumbnail = editEmptyThumbnail->Text();
    FSlideShow = chkboxSlideShow->State();
    FSlideShowDelay = seditSlideDelay->Value();
    FPreviousText = editPrevious->Text();
    FNextText = editNext->Text();
    FIndexText = editIndex->Text();
}

void TAdvSetDlg::UpdateSlideDelayEnabled() {
    seditSlideDelay->setEnabled(chkboxSlideShow->Checked());
}

// A failed check keeps the dialog open and leaves the fields as they were.
void TAdvSetDlg::btnOKClick() {
    if (!ValidateSettings()) {
        return;
    }
    StoreSettings();
    accept();
}

void TAdvSetDlg::btnCancelClick() {
    reject();
}

void TAdvSetDlg::btnBrowseEmptyThumbnailClick() {
    // Browsing starts in the program's folder each time; the edit changes only when a file is
    // chosen, and the field only on OK.
    OpenPictureDialog1.InitialDir = Application().ProgramFolder();
    OpenPictureDialog1.Filter = kPictureFilter;
    if (DialogService().OpenFile(OpenPictureDialog1)) {
        editEmptyThumbnail->SetText(OpenPictureDialog1.FileName);
    }
}

void TAdvSetDlg::btnHelpClick() {
    Application().HelpJump("ADVANCED_SETTINGS");
}

void TAdvSetDlg::chkboxSlideShowClick() {
    UpdateSlideDelayEnabled();
}

void TAdvSetDlg::btnAboutClick() {
    // A new box on the stack for each showing, destroyed once its modal run returns.
    TAboutBox AboutBox(this);
    AboutBox.ShowModal();
}

void TAdvSetDlg::showEvent(QShowEvent* Event) {
    TForm::showEvent(Event);
    // Focus goes to OK after the base class has shown the window, at every showing.
    btnOK->setFocus();
}

void TAdvSetDlg::keyPressEvent(QKeyEvent* Event) {
    // The Help button carries a context number of its own for F1.
    if (Event->key() == Qt::Key_F1 && Event->modifiers() == Qt::NoModifier &&
        focusWidget() == btnHelp) {
        // Returning here keeps the key from the form, so the window's own help context does not
        // open as well.
        Guarded([] { Application().HelpContext(kHelpButtonContext); });
        return;
    }
    TForm::keyPressEvent(Event);
}
