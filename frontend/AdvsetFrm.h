// The modal "Advanced Settings" dialog: thumbnail sub-folder and its clean-up, the
// substitute picture, the three navigation link texts and the slide show.
//
// The eight settings live twice: in the controls, which the user edits, and in the stored
// fields, which the rest of the program reads (the run and "Settings.ini"). The stored
// fields change only through the setters (page 6 loads) and through OK after a
// successful check; Cancel keeps them and leaves the controls as typed.
#pragma once

#include <QLabel>
#include <QPushButton>

#include <cstdint>
#include <string>

#include "CheckBox.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Form.h"
#include "SpinEdit.h"

class QGroupBox;

class TAdvSetDlg : public TForm {
public:
    explicit TAdvSetDlg(QWidget* Owner);
    ~TAdvSetDlg() override;

    // Stored fields, read directly by the settings hand-over and the settings file.
    // Change them only through the setters and StoreSettings.
    std::string FThumbDirectory;
    TCheckBoxState FEraseExistingFiles = cbUnchecked;
    std::string FEmptyThumbnail;
    TCheckBoxState FSlideShow = cbUnchecked;
    std::int32_t FSlideShowDelay = 0;
    std::string FPreviousText;
    std::string FNextText;
    std::string FIndexText;

    // Each setter sets its stored field and its control. SetSlideShowDelay keeps the value
    // unchanged in the field while the spin edit shows it clamped to 1..10000.
    void SetThumbDirectory(const std::string& Value);
    void SetEraseExistingFiles(TCheckBoxState Value);
    void SetEmptyThumbnail(const std::string& Value);
    void SetSlideShow(TCheckBoxState Value); // then UpdateSlideDelayEnabled
    void SetSlideShowDelay(std::int32_t Value);
    void SetPreviousText(const std::string& Value);
    void SetNextText(const std::string& Value);
    void SetIndexText(const std::string& Value);

    // Checks the controls (not the stored fields), one warning box per failed check, in
    // this order: the folder name (bad characters, or empty, or made only of dots and
    // blanks), then the substitute picture's existence. True when all pass.
    bool ValidateSettings();
    // Copies the eight controls into the eight stored fields.
    void StoreSettings();
    // The delay spin edit is enabled exactly while the slide-show box is checked.
    void UpdateSlideDelayEnabled();

    // Handlers.
    void btnOKClick();
    void btnCancelClick();
    void btnBrowseEmptyThumbnailClick();
    void btnHelpClick();
    void chkboxSlideShowClick();
    void btnAboutClick();

    // Controls.
    TBevel* Bevel1;
    QGroupBox* grpBoxThumbnailDirectory;
    QLabel* stxtThumbDirectory;
    TEdit* editThumbDirectory;
    TCheckBox* chkboxEraseExistingFiles;
    QLabel* stxtEmptyThumbnail;
    TEdit* editEmptyThumbnail;
    QPushButton* btnBrowseEmptyThumbnail;
    QGroupBox* grpboxNavText;
    QLabel* stextPrevious;
    TEdit* editPrevious;
    QLabel* stextNext;
    TEdit* editNext;
    QLabel* stextIndex;
    TEdit* editIndex;
    QGroupBox* grpSlideShow;
    TCheckBox* chkboxSlideShow;
    QLabel* stextSlideDelay;
    TSpinEdit* seditSlideDelay;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnAbout;
    QPushButton* btnHelp;
    // Keeps the filter chosen last from one opening to the next.
    TOpenDialog OpenPictureDialog1;

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
};

// The form variable: the one dialog, which the main dialog creates and owns (null before
// and after). Set by the constructor of the first instance.
extern TAdvSetDlg* AdvSetDlg;

// The warning texts of ValidateSettings, in the order they are checked.
inline constexpr const char* kBadThumbDirectoryText =
    "Thumbnail directory name contains characters which are not suggested !\r"
    "Please enter correct name without special characters before continue.";
inline constexpr const char* kEmptyThumbDirectoryText =
    "Thumbnail directory cannot be left empty !\r"
    "Please enter thumbnail directory before continue.";
inline constexpr const char* kDotsThumbDirectoryText =
    "Thumbnail directory cannot be named only with dots and blanks !\r"
    "Please enter correct name of a subdirectory before continue.";
inline constexpr const char* kMissingEmptyThumbnailText =
    "Selected image for alternative thumbnail source does not exist !\r"
    "Please select correct source image before continue.";
