#include "AdvsetFrm.h"

#include "AboutBoxFrm.h"
#include "Application.h"
#include "FileSearch.h"
#include "FileUtils.h"

#include <QGroupBox>
#include <QKeyEvent>

TAdvSetDlg* AdvSetDlg = nullptr;

namespace {

constexpr int kHelpButtonContext = 97;

const char* const kPictureFilter = "All supported files |*.jpg; *.jpeg; *.bmp; *.gif; *.jpe|"
                                   "JPEG images (*.jpg, *.jpeg, *.jpe)|*.jpg;*.jpeg;*.jpe|"
                                   "Bitmap images (*.bmp)|*.bmp|"
                                   "GIF images (*.gif)|*.gif";

// "." and ".." pass the character test but name the picture folder and its parent, which
// the clean-up of a run would empty; names of dots and blanks alone are refused with them.
bool OnlyDotsAndBlanks(const std::string& Name) {
    return !Name.empty() && Name.find_first_not_of(". ") == std::string::npos;
}

QLabel* StaticText(const char* Caption, QWidget* Parent, int Left, int Top, int Width,
                   int Height = 17) {
    auto* Label = new QLabel(QString::fromUtf8(Caption), Parent);
    Label->setGeometry(Left, Top, Width, Height);
    Label->setWordWrap(Height > 17);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return Label;
}

QPushButton* Button(const char* Caption, QWidget* Parent, int Left, int Top, int Width = 75,
                    int Height = 25) {
    auto* B = new QPushButton(QString::fromUtf8(Caption), Parent);
    B->setGeometry(Left, Top, Width, Height);
    return B;
}

} // namespace

TAdvSetDlg::TAdvSetDlg(QWidget* Owner) : TForm(Owner, "Advanced Settings", 438, 389) {
    SetHelpContext(180);
    Bevel1 = new TBevel(TBevel::bsFrame, this);
    Bevel1->setGeometry(0, 0, 438, 389);

    // Creation order is the tab order: the three groups from the top, then the buttons.
    grpBoxThumbnailDirectory = new QGroupBox(QStringLiteral("Thumbnail Directory"), this);
    grpBoxThumbnailDirectory->setGeometry(8, 6, 330, 148);
    stxtThumbDirectory = StaticText("Subdirectory where generated data files will be stored:",
                                    grpBoxThumbnailDirectory, 10, 20, 310);
    editThumbDirectory = new TEdit(0, grpBoxThumbnailDirectory);
    editThumbDirectory->setGeometry(10, 39, 310, 21);
    chkboxEraseExistingFiles = new TCheckBox("Clean up this directory", grpBoxThumbnailDirectory);
    chkboxEraseExistingFiles->setGeometry(10, 65, 310, 17);
    stxtEmptyThumbnail = StaticText("Alternative image source, if original file is not openable:",
                                    grpBoxThumbnailDirectory, 10, 92, 310);
    editEmptyThumbnail = new TEdit(0, grpBoxThumbnailDirectory);
    editEmptyThumbnail->setGeometry(10, 114, 228, 21);
    btnBrowseEmptyThumbnail = Button("&Browse", grpBoxThumbnailDirectory, 245, 112);

    grpboxNavText = new QGroupBox(QStringLiteral("Navigation Texts"), this);
    grpboxNavText->setGeometry(8, 162, 330, 110);
    stextPrevious = StaticText("Previous:", grpboxNavText, 10, 22, 70);
    editPrevious = new TEdit(0, grpboxNavText);
    editPrevious->setGeometry(84, 20, 236, 21);
    stextNext = StaticText("Next:", grpboxNavText, 10, 50, 70);
    editNext = new TEdit(0, grpboxNavText);
    editNext->setGeometry(84, 48, 236, 21);
    stextIndex = StaticText("Index:", grpboxNavText, 10, 78, 70);
    editIndex = new TEdit(0, grpboxNavText);
    editIndex->setGeometry(84, 76, 236, 21);
    stextPrevious->setBuddy(editPrevious);
    stextNext->setBuddy(editNext);
    stextIndex->setBuddy(editIndex);

    grpSlideShow = new QGroupBox(QStringLiteral("Slide Show Settings"), this);
    grpSlideShow->setGeometry(8, 280, 330, 101);
    chkboxSlideShow = new TCheckBox("Create automated Web slide show", grpSlideShow);
    chkboxSlideShow->setGeometry(10, 26, 310, 17);
    stextSlideDelay = StaticText("Delay between slides (seconds):", grpSlideShow, 10, 60, 200);
    seditSlideDelay = new TSpinEdit(1, 10000, 1, grpSlideShow);
    seditSlideDelay->setGeometry(220, 58, 100, 22);

    btnOK = Button("&OK", this, 350, 12, 80);
    btnOK->setDefault(true);
    btnCancel = Button("&Cancel", this, 350, 44, 80);
    btnAbout = Button("&About", this, 350, 76, 80);
    btnHelp = Button("&Help", this, 350, 108, 80);
    SetCancelButton(btnCancel);

    OpenPictureDialog1.Picture = true;

    chkboxSlideShow->OnClick = [this] { chkboxSlideShowClick(); };
    OnClick(btnOK, [this] { btnOKClick(); });
    OnClick(btnCancel, [this] { btnCancelClick(); });
    OnClick(btnAbout, [this] { btnAboutClick(); });
    OnClick(btnHelp, [this] { btnHelpClick(); });
    OnClick(btnBrowseEmptyThumbnail, [this] { btnBrowseEmptyThumbnailClick(); });

    if (!AdvSetDlg)
        AdvSetDlg = this;
}

TAdvSetDlg::~TAdvSetDlg() {
    if (AdvSetDlg == this)
        AdvSetDlg = nullptr;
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

void TAdvSetDlg::btnOKClick() {
    if (!ValidateSettings())
        return;
    StoreSettings();
    accept();
}

void TAdvSetDlg::btnCancelClick() {
    reject();
}

void TAdvSetDlg::btnBrowseEmptyThumbnailClick() {
    OpenPictureDialog1.InitialDir = Application().ProgramFolder();
    OpenPictureDialog1.Filter = kPictureFilter;
    if (DialogService().OpenFile(OpenPictureDialog1))
        editEmptyThumbnail->SetText(OpenPictureDialog1.FileName);
}

void TAdvSetDlg::btnHelpClick() {
    Application().HelpJump("ADVANCED_SETTINGS");
}

void TAdvSetDlg::chkboxSlideShowClick() {
    UpdateSlideDelayEnabled();
}

void TAdvSetDlg::btnAboutClick() {
    TAboutBox AboutBox(this);
    AboutBox.ShowModal();
}

void TAdvSetDlg::showEvent(QShowEvent* Event) {
    TForm::showEvent(Event);
    btnOK->setFocus();
}

void TAdvSetDlg::keyPressEvent(QKeyEvent* Event) {
    // The Help button carries a context number of its own for F1.
    if (Event->key() == Qt::Key_F1 && Event->modifiers() == Qt::NoModifier &&
        focusWidget() == btnHelp) {
        Guarded([] { Application().HelpContext(kHelpButtonContext); });
        return;
    }
    TForm::keyPressEvent(Event);
}
