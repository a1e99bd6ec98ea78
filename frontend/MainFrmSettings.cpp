// The main dialog's "Settings.ini": the page loads and the save walk the settings table;
// the "Use default values" boxes and the multiple-files box load their page (or key) again.
#include "MainFrm.h"

#include "AdvsetFrm.h"
#include "Application.h"
#include "IniFile.h"
#include "SettingsTable.h"

// The path is built at each call, and every load and save opens a new TIniFile on it.
std::string TMainDlg::SettingsFileName() const {
    return Application().ProgramFolder() + "Settings.ini";
}

// Only 1 and 2 have a meaning; 0, negative and any other stored number read as unchecked.
TCheckBoxState TMainDlg::IntToCheckState(std::int32_t Value) {
    switch (Value) {
    case 1:
        return cbChecked;
    case 2:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

// For 0, 1 and 2 this is the inverse of IntToCheckState, so a saved state reads back unchanged.
std::int32_t TMainDlg::CheckStateToInt(TCheckBoxState Value) {
    switch (Value) {
    case cbChecked:
        return 1;
    case cbGrayed:
        return 2;
    default:
        return 0;
    }
}

void TMainDlg::LoadPageSettings(std::int32_t Page) {
    // Page numbers outside 1 to 7 load nothing and leave every control as it is.
    if (Page < 1 || Page > 7) {
        return;
    }
    LoadSettingsPage(*this, *FAdvSetDlg, TIniFile(SettingsFileName()), Page);
    // The reset runs after the load, so page 7 always shows an empty bar and the waiting text.
    if (Page == 7) {
        ProgressBar1->SetPosition(0);
        lblProgressInfo->SetText("Waiting for user input...");
    }
}

void TMainDlg::SaveDefaults() {
    SaveSettings(*this, *FAdvSetDlg, TIniFile(SettingsFileName()));
}

// Reloads only ThumbRowsPerFile from the file, dropping an unsaved change to that spin, then sets
// its enabled state from the box.
void TMainDlg::chkboxCreateMultipleFilesClick() {
    LoadSetting(*this, *FAdvSetDlg, TIniFile(SettingsFileName()), "ThumbRowsPerFile");
    UpdateRowsPerFileEnabled();
}

void TMainDlg::chkboxUseDefaultsOnPage3Click() {
    // A grayed box counts as not using defaults.
    const bool Defaults = chkboxUseDefaultsOnPage3->State() == cbChecked;
    if (Defaults) {
        LoadPageSettings(3);
    }
    for (QWidget* W : std::initializer_list<QWidget*>{seditThumbsPerRow, chkboxCreateMultipleFiles,
                                                      seditThumbRowsPerFile, seditThumbGeometryW,
                                                      seditThumbGeometryH}) {
        W->setEnabled(!Defaults);
    }
    // Once defaults are off, the rows-per-file spin follows the multiple-files box instead of
    // being simply enabled.
    if (!Defaults) {
        seditThumbRowsPerFile->setEnabled(chkboxCreateMultipleFiles->State() == cbChecked);
    }
}

void TMainDlg::chkboxUseDefaultsOnPage4Click() {
    const bool Defaults = chkboxUseDefaultsOnPage4->State() == cbChecked;
    if (Defaults) {
        LoadPageSettings(4);
    }
    for (QWidget* W : std::initializer_list<QWidget*>{grpBoxFileDetails, rgrpSortBy, rgrpSortMethod,
                                                      chkboxShowFileName, chkboxShowFileExt,
                                                      chkboxShowFileTime, chkboxShowFileSize}) {
        W->setEnabled(!Defaults);
    }
}

void TMainDlg::chkboxUseDefaultsOnPage5Click() {
    const bool Defaults = chkboxUseDefaultsOnPage5->State() == cbChecked;
    if (Defaults) {
        LoadPageSettings(5);
    }
    for (QWidget* W : std::initializer_list<QWidget*>{
             btnSelectHeaderColor, btnSelectTextColor, editAlbumFont, cmbHeaderSize, seditFontSize,
             btnSelectLinkColor, btnSelectVLinkColor, seditNameMaxLen}) {
        W->setEnabled(!Defaults);
    }
}

void TMainDlg::chkboxUseDefaultsOnPage6Click() {
    const bool Defaults = chkboxUseDefaultsOnPage6->State() == cbChecked;
    if (Defaults) {
        LoadPageSettings(6);
    }
    for (QWidget* W : std::initializer_list<QWidget*>{
             seditThumbnailBorder, seditTableBorder, btnSelectBgColor, chkboxUseTableBgColor,
             btnSelectTableBgColor, editBgImage, editBgSound, btnSelectBgImage, btnSelectBgSound,
             btnAdvancedSettings}) {
        W->setEnabled(!Defaults);
    }
    // The table background Browse button follows the thumbnails box once defaults are off.
    if (!Defaults) {
        btnSelectTableBgColor->setEnabled(chkboxUseTableBgColor->State() == cbChecked);
    }
}
