// The main dialog's "Settings.ini": one table of keys drives the page loads and the save.
#include "MainFrm.h"

#include "AdvsetFrm.h"
#include "Application.h"
#include "IniFile.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr const char* kSection = "Settings";

// One key of the file. Rows stand in the order of the page loads; Number is the place in
// the save order, 0 for the keys that are read and never written.
struct TSettingKey {
    int Number;
    const char* Key;
    int Page;
    bool IsText;
    std::function<std::string()> TextDefault; // text keys
    std::int32_t IntDefault;                  // every other key
    std::function<void(const std::string&)> LoadText;
    std::function<void(std::int32_t)> LoadInt;
    std::function<std::string()> SaveText;
    std::function<std::int32_t()> SaveInt;
};

TSettingKey Text(int Number, const char* Key, int Page, std::function<std::string()> Default,
                 TEdit* Edit) {
    return {Number,
            Key,
            Page,
            true,
            std::move(Default),
            0,
            [Edit](const std::string& V) { Edit->SetText(V); },
            nullptr,
            [Edit] { return Edit->Text(); },
            nullptr};
}

std::function<std::string()> Fixed(const char* Value) {
    return [Value] { return std::string(Value); };
}

TSettingKey Integer(int Number, const char* Key, int Page, std::int32_t Default, TSpinEdit* Spin) {
    return {Number,  Key,
            Page,    false,
            nullptr, Default,
            nullptr, [Spin](std::int32_t V) { Spin->SetValue(V); },
            nullptr, [Spin] { return Spin->Value(); }};
}

TSettingKey Check(int Number, const char* Key, int Page, std::int32_t Default, TCheckBox* Box,
                  std::function<void()> After = nullptr) {
    return {Number,
            Key,
            Page,
            false,
            nullptr,
            Default,
            nullptr,
            [Box, After](std::int32_t V) {
                Box->SetState(TMainDlg::IntToCheckState(V));
                if (After)
                    After();
            },
            nullptr,
            [Box] { return TMainDlg::CheckStateToInt(Box->State()); }};
}

TSettingKey Colour(int Number, const char* Key, int Page, std::int32_t Default,
                   TColorSwatch* Swatch) {
    return {Number,  Key,
            Page,    false,
            nullptr, Default,
            nullptr, [Swatch](std::int32_t V) { Swatch->SetColor(V); },
            nullptr, [Swatch] { return Swatch->Color(); }};
}

template <class TChoice>
TSettingKey Index(int Number, const char* Key, int Page, std::int32_t Default, TChoice* Choice) {
    return {Number,  Key,
            Page,    false,
            nullptr, Default,
            nullptr, [Choice](std::int32_t V) { Choice->SetItemIndex(V); },
            nullptr, [Choice] { return Choice->ItemIndex(); }};
}

// The 46 keys, in the order of the page loads.
std::vector<TSettingKey> SettingKeys(TMainDlg& D, TAdvSetDlg& A) {
    const auto ProgramFolder = [] { return Application().ProgramFolder(); };
    const auto DefaultPicture = [] { return Application().ProgramFolder() + "default.jpg"; };
    return {
        Text(1, "AlbumFileName", 1, Fixed("_cat.html"), D.editAlbumFileName),
        Text(2, "AlbumDirectory", 1, ProgramFolder, D.editAlbumDirectory),

        Text(3, "AlbumName", 2, Fixed("My Catalog [date]"), D.editAlbumName),
        Text(4, "AlbumHeader", 2, Fixed("Images [date]"), D.editAlbumHeader),
        Text(5, "AlbumFooter", 2, Fixed("Copyright &copy Your Name"), D.editAlbumFooter),

        Integer(8, "ThumbsPerRow", 3, 6, D.seditThumbsPerRow),
        Check(9, "CreateMultipleFiles", 3, 1, D.chkboxCreateMultipleFiles,
              [&D] { D.UpdateRowsPerFileEnabled(); }),
        Integer(10, "ThumbRowsPerFile", 3, 25, D.seditThumbRowsPerFile),
        Integer(6, "ThumbGeometryW", 3, 100, D.seditThumbGeometryW),
        Integer(7, "ThumbGeometryH", 3, 100, D.seditThumbGeometryH),

        Check(11, "ShowFileName", 4, 1, D.chkboxShowFileName),
        Check(12, "ShowFileExtension", 4, 1, D.chkboxShowFileExt),
        Check(13, "ShowFileTime", 4, 1, D.chkboxShowFileTime),
        Check(14, "ShowFileSize", 4, 1, D.chkboxShowFileSize),
        Index(15, "SortingCriteria", 4, 0, D.rgrpSortBy),
        Index(16, "SortingMethod", 4, 0, D.rgrpSortMethod),
        Check(0, "UseDefaultsOnPage4", 4, 1, D.chkboxUseDefaultsOnPage4),

        Colour(17, "HeaderColor", 5, 16744576, D.editHeaderColor),
        Colour(18, "TextColor", 5, 16744576, D.editTextColor),
        Index(19, "HeaderSize", 5, 2, D.cmbHeaderSize),
        Integer(20, "FontSize", 5, 1, D.seditFontSize),
        Text(21, "Font", 5, Fixed("Verdana, Arial, Helvetica"), D.editAlbumFont),
        Colour(22, "LinkColor", 5, 16711680, D.editLinkColor),
        Colour(23, "VLinkColor", 5, 8388736, D.editVLinkColor),
        Check(0, "UseDefaultsOnPage5", 5, 1, D.chkboxUseDefaultsOnPage5),

        Integer(24, "ThumbnailBorder", 6, 0, D.seditThumbnailBorder),
        Integer(25, "TableBorder", 6, 0, D.seditTableBorder),
        Colour(26, "BgColor", 6, 0, D.editBgColor),
        Check(27, "UseTableBgColor", 6, 0, D.chkboxUseTableBgColor,
              [&D] { D.UpdateTableBgColorEnabled(); }),
        Colour(28, "TableBgColor", 6, 0, D.editTableBgColor),
        Text(29, "BgImage", 6, Fixed(""), D.editBgImage),
        Text(30, "BgSound", 6, Fixed(""), D.editBgSound),
        // The advanced settings go through the dialog's setters, which set its stored
        // field and its control; only the stored fields are saved.
        {31, "ThumbDirectory", 6, true, Fixed("lvdata"), 0,
         [&A](const std::string& V) { A.SetThumbDirectory(V); }, nullptr,
         [&A] { return A.FThumbDirectory; }, nullptr},
        {32, "EraseExistingFiles", 6, false, nullptr, 1, nullptr,
         [&A](std::int32_t V) { A.SetEraseExistingFiles(TMainDlg::IntToCheckState(V)); }, nullptr,
         [&A] { return TMainDlg::CheckStateToInt(A.FEraseExistingFiles); }},
        {33, "EmptyThumbnail", 6, true, DefaultPicture, 0,
         [&A](const std::string& V) { A.SetEmptyThumbnail(V); }, nullptr,
         [&A] { return A.FEmptyThumbnail; }, nullptr},
        {34, "SlideShow", 6, false, nullptr, 0, nullptr,
         [&A](std::int32_t V) { A.SetSlideShow(TMainDlg::IntToCheckState(V)); }, nullptr,
         [&A] { return TMainDlg::CheckStateToInt(A.FSlideShow); }},
        {35, "SlideShowDelay", 6, false, nullptr, 15, nullptr,
         [&A](std::int32_t V) { A.SetSlideShowDelay(V); }, nullptr,
         [&A] { return A.FSlideShowDelay; }},
        {36, "Previous", 6, true, Fixed("&lt- Back"), 0,
         [&A](const std::string& V) { A.SetPreviousText(V); }, nullptr,
         [&A] { return A.FPreviousText; }, nullptr},
        {37, "Next", 6, true, Fixed("Next -&gt"), 0,
         [&A](const std::string& V) { A.SetNextText(V); }, nullptr, [&A] { return A.FNextText; },
         nullptr},
        {38, "Index", 6, true, Fixed("Index"), 0, [&A](const std::string& V) { A.SetIndexText(V); },
         nullptr, [&A] { return A.FIndexText; }, nullptr},
        Integer(39, "NameMaxLen", 6, 12, D.seditNameMaxLen),
        Check(0, "UseDefaultsOnPage6", 6, 1, D.chkboxUseDefaultsOnPage6),

        Check(40, "LaunchDefaultBrowser", 7, 1, D.chkBoxLaunchDefaultBrowser),
        Check(0, "SaveSettings", 7, 0, D.chkboxSaveSettings),
        Check(41, "ExitAfterGenerating", 7, 0, D.chkBoxExitAfterGenerating),
        Check(0, "GenerateHTMLImages", 7, 1, D.chkboxGenerateHTMLImages),
    };
}

} // namespace

std::string TMainDlg::SettingsFileName() const {
    return Application().ProgramFolder() + "Settings.ini";
}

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
    if (Page < 1 || Page > 7)
        return;
    TIniFile Ini(SettingsFileName());
    for (const auto& K : SettingKeys(*this, *FAdvSetDlg)) {
        if (K.Page != Page)
            continue;
        if (K.IsText)
            K.LoadText(Ini.ReadString(kSection, K.Key, K.TextDefault()));
        else
            K.LoadInt(Ini.ReadInteger(kSection, K.Key, K.IntDefault));
    }
    if (Page == 7) {
        ProgressBar1->SetPosition(0);
        lblProgressInfo->SetText("Waiting for user input...");
    }
}

void TMainDlg::SaveDefaults() {
    TIniFile Ini(SettingsFileName());
    auto Keys = SettingKeys(*this, *FAdvSetDlg);
    std::erase_if(Keys, [](const TSettingKey& K) { return K.Number == 0; });
    std::sort(Keys.begin(), Keys.end(),
              [](const TSettingKey& A, const TSettingKey& B) { return A.Number < B.Number; });
    for (const auto& K : Keys) {
        if (K.IsText)
            Ini.WriteString(kSection, K.Key, K.SaveText());
        else
            Ini.WriteInteger(kSection, K.Key, K.SaveInt());
    }
}

void TMainDlg::chkboxCreateMultipleFilesClick() {
    {
        TIniFile Ini(SettingsFileName());
        seditThumbRowsPerFile->SetValue(Ini.ReadInteger(kSection, "ThumbRowsPerFile", 25));
    }
    UpdateRowsPerFileEnabled();
}

void TMainDlg::chkboxUseDefaultsOnPage3Click() {
    const bool Defaults = chkboxUseDefaultsOnPage3->State() == cbChecked;
    if (Defaults)
        LoadPageSettings(3);
    for (QWidget* W : std::initializer_list<QWidget*>{seditThumbsPerRow, chkboxCreateMultipleFiles,
                                                      seditThumbRowsPerFile, seditThumbGeometryW,
                                                      seditThumbGeometryH})
        W->setEnabled(!Defaults);
    if (!Defaults)
        seditThumbRowsPerFile->setEnabled(chkboxCreateMultipleFiles->State() == cbChecked);
}

void TMainDlg::chkboxUseDefaultsOnPage4Click() {
    const bool Defaults = chkboxUseDefaultsOnPage4->State() == cbChecked;
    if (Defaults)
        LoadPageSettings(4);
    for (QWidget* W : std::initializer_list<QWidget*>{grpBoxFileDetails, rgrpSortBy, rgrpSortMethod,
                                                      chkboxShowFileName, chkboxShowFileExt,
                                                      chkboxShowFileTime, chkboxShowFileSize})
        W->setEnabled(!Defaults);
}

void TMainDlg::chkboxUseDefaultsOnPage5Click() {
    const bool Defaults = chkboxUseDefaultsOnPage5->State() == cbChecked;
    if (Defaults)
        LoadPageSettings(5);
    for (QWidget* W : std::initializer_list<QWidget*>{
             btnSelectHeaderColor, btnSelectTextColor, editAlbumFont, cmbHeaderSize, seditFontSize,
             btnSelectLinkColor, btnSelectVLinkColor, seditNameMaxLen})
        W->setEnabled(!Defaults);
}

void TMainDlg::chkboxUseDefaultsOnPage6Click() {
    const bool Defaults = chkboxUseDefaultsOnPage6->State() == cbChecked;
    if (Defaults)
        LoadPageSettings(6);
    for (QWidget* W : std::initializer_list<QWidget*>{
             seditThumbnailBorder, seditTableBorder, btnSelectBgColor, chkboxUseTableBgColor,
             btnSelectTableBgColor, editBgImage, editBgSound, btnSelectBgImage, btnSelectBgSound,
             btnAdvancedSettings})
        W->setEnabled(!Defaults);
    if (!Defaults)
        btnSelectTableBgColor->setEnabled(chkboxUseTableBgColor->State() == cbChecked);
}
