// The settings table: the parts a row is built of, the 46 rows, and the three walks over
// them (page load, save, hand-over).
#include "SettingsTable.h"

#include "AdvsetFrm.h"
#include "Album.h"
#include "Application.h"
#include "IniFile.h"
#include "MainFrm.h"
#include "TextUtils.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

namespace {

constexpr const char* kSection = "Settings";

// One key of the file and all it drives.
struct TSetting {
    const char* Key;
    std::int32_t Page;
    std::int32_t SaveOrder;                        // 0: read, never written
    std::function<void(const TIniFile&)> Load;     // the stored value (or the default) in
    std::function<void(const TIniFile&)> Save;     // the value written out
    std::function<void(TAlbumSettings&)> HandOver; // empty: the row hands nothing over
};

// --- The parts of a row ---------------------------------------------------------------

struct TPage {
    std::int32_t Number;
};
TPage OnPage(std::int32_t Number) {
    return {Number};
}

struct TSaveOrder {
    std::int32_t Place; // 0: not saved
};
TSaveOrder Saved(std::int32_t Place) {
    return {Place};
}
constexpr TSaveOrder kNotSaved{0};

// A key's default: a number, or a text worked out at each read (some name a place in the
// program's folder).
template <class TStored> struct TDefault;
template <> struct TDefault<std::int32_t> {
    std::int32_t Value;
};
template <> struct TDefault<std::string> {
    std::function<std::string()> Value;
};
TDefault<std::int32_t> Default(std::int32_t Value) {
    return {Value};
}
TDefault<std::string> Default(const char* Value) {
    return {[Value] { return std::string(Value); }};
}
TDefault<std::string> Default(std::string (*Value)()) {
    return {Value};
}

std::string ProgramFolder() {
    return Application().ProgramFolder();
}
std::string DefaultPicture() {
    return Application().ProgramFolder() + "default.jpg";
}

std::int32_t Read(const TIniFile& Ini, const char* Key, const TDefault<std::int32_t>& Default) {
    return Ini.ReadInteger(kSection, Key, Default.Value);
}
std::string Read(const TIniFile& Ini, const char* Key, const TDefault<std::string>& Default) {
    return Ini.ReadString(kSection, Key, Default.Value());
}
void Write(const TIniFile& Ini, const char* Key, std::int32_t Value) {
    Ini.WriteInteger(kSection, Key, Value);
}
void Write(const TIniFile& Ini, const char* Key, const std::string& Value) {
    Ini.WriteString(kSection, Key, Value);
}

// Where a row's value lives: Put takes the value read from the file, Take gives the value
// to write, Value the one that is handed over (before the row's conversion).
template <class TStored, class TValue> struct TPlace {
    std::function<void(const TStored&)> Put;
    std::function<TStored()> Take;
    std::function<TValue()> Value;
};

// A control whose value goes to the file and over as it is.
template <class TControl, class TStored, class TArg>
TPlace<TStored, TStored> Plain(TControl* Control, void (TControl::*Set)(TArg),
                               TStored (TControl::*Get)() const) {
    const auto Take = [Control, Get] { return (Control->*Get)(); };
    return {[Control, Set](const TStored& Value) { (Control->*Set)(Value); }, Take, Take};
}

// A check state: 0, 1 or 2 in the file (anything else reads as unchecked); handed over as
// checked or not.
TPlace<std::int32_t, bool> CheckState(std::function<void(TCheckBoxState)> Set,
                                      std::function<TCheckBoxState()> Get) {
    return {[Set](std::int32_t Value) { Set(TMainDlg::IntToCheckState(Value)); },
            [Get] { return TMainDlg::CheckStateToInt(Get()); },
            [Get] { return Get() == cbChecked; }};
}

TPlace<std::string, std::string> In(TEdit* Edit) {
    return Plain(Edit, &TEdit::SetText, &TEdit::Text);
}
TPlace<std::int32_t, std::int32_t> In(TSpinEdit* Spin) {
    return Plain(Spin, &TSpinEdit::SetValue, &TSpinEdit::Value);
}
TPlace<std::int32_t, std::int32_t> In(TColorSwatch* Swatch) {
    return Plain(Swatch, &TColorSwatch::SetColor, &TColorSwatch::Color);
}
TPlace<std::int32_t, std::int32_t> In(TRadioGroup* Group) {
    return Plain(Group, &TRadioGroup::SetItemIndex, &TRadioGroup::ItemIndex);
}
// A drop-down list: the file holds the chosen index, the hand-over takes the chosen item's
// text.
TPlace<std::int32_t, std::string> In(TComboBox* List) {
    const auto Index = Plain(List, &TComboBox::SetItemIndex, &TComboBox::ItemIndex);
    return {Index.Put, Index.Take, [List] { return List->Text(); }};
}
TPlace<std::int32_t, bool> In(TCheckBox* Box) {
    return CheckState([Box](TCheckBoxState Value) { Box->SetState(Value); },
                      [Box] { return Box->State(); });
}

// An advanced setting: read in through the dialog's setter, which sets its stored field
// and its control; written and handed over from the stored field alone.
template <class TField, class TArg>
TPlace<TField, TField> Stored(TAdvSetDlg& A, TField TAdvSetDlg::* Field,
                              void (TAdvSetDlg::*Set)(TArg)) {
    const auto Take = [&A, Field] { return A.*Field; };
    return {[&A, Set](const TField& Value) { (A.*Set)(Value); }, Take, Take};
}
TPlace<std::int32_t, bool> Stored(TAdvSetDlg& A, TCheckBoxState TAdvSetDlg::* Field,
                                  void (TAdvSetDlg::*Set)(TCheckBoxState)) {
    return CheckState([&A, Set](TCheckBoxState Value) { (A.*Set)(Value); },
                      [&A, Field] { return A.*Field; });
}

// The hand-over of a row: the value, converted, into one field of TAlbumSettings.
template <class TValue> using THandOver = std::function<void(TAlbumSettings&, const TValue&)>;
constexpr std::nullptr_t kNotHandedOver = nullptr;
// The two sort keys are handed over together, after the table (HandOverSortKind).
constexpr std::nullptr_t kToSortKindAfterTheTable = nullptr;

// Conversions of a handed-over value (ColorToHtml and ExpandDate are two more).
constexpr auto kAsIs = [](const auto& Value) { return Value; };
constexpr auto kAsDecimalText = [](std::int32_t Value) { return std::to_string(Value); };

// Every "[date]" replaced by today's date, searching again from the start each time.
std::string ExpandDate(std::string Text) {
    for (auto At = Text.find("[date]"); At != std::string::npos; At = Text.find("[date]")) {
        Text.replace(At, 6, TodayText());
    }
    return Text;
}

// Rows per file count only while multiple files are on; otherwise one file holds every
// row. The one hand-over that also reads another key's control (CreateMultipleFiles).
auto IfMultipleFiles(const TMainDlg& D) {
    return [&D](std::int32_t Rows) {
        return D.chkboxCreateMultipleFiles->Checked() ? Rows : std::int32_t{1000000};
    };
}

// The hand-over into Field of TAlbumSettings, through Convert.
template <class TField, class TConvert = decltype(kAsIs)>
auto To(TField TAlbumSettings::* Field, TConvert Convert = kAsIs) {
    return [Field, Convert](TAlbumSettings& S, const auto& Value) {
        // No silent conversion (a number into a text field would make it one character).
        static_assert(std::is_same_v<std::decay_t<decltype(Convert(Value))>, TField>);
        S.*Field = Convert(Value);
    };
}

// A step run right after the key is read: an enabled state that follows the box.
using TAfterLoad = std::function<void()>;
TAfterLoad Then(TMainDlg& D, void (TMainDlg::*Update)()) {
    return [&D, Update] { (D.*Update)(); };
}

// A row: Key(name, page, default, place in the save order, where its value lives, its
// hand-over[, the step after its load]).
template <class TStored, class TValue>
TSetting Key(const char* Name, TPage Page, TDefault<TStored> Default, TSaveOrder Order,
             TPlace<TStored, TValue> Place, std::type_identity_t<THandOver<TValue>> HandOver,
             TAfterLoad AfterLoad = nullptr) {
    TSetting Row{Name, Page.Number, Order.Place, nullptr, nullptr, nullptr};
    Row.Load = [Name, Default, Put = Place.Put, AfterLoad](const TIniFile& Ini) {
        Put(Read(Ini, Name, Default));
        if (AfterLoad) {
            AfterLoad();
        }
    };
    Row.Save = [Name, Take = Place.Take](const TIniFile& Ini) { Write(Ini, Name, Take()); };
    if (HandOver) {
        Row.HandOver = [HandOver, Value = Place.Value](TAlbumSettings& S) { HandOver(S, Value()); };
    }
    return Row;
}

// The 46 keys, in the order of the page loads, which the hand-over keeps too; a new setting
// is one row here. Two hand-overs are not one key to one field: ThumbRowsPerFile's row
// converts with the multiple-files box (IfMultipleFiles), and the two sort keys make
// SortKind together after the table (HandOverSortKind), since neither decides it alone.
std::vector<TSetting> Settings(TMainDlg& D, TAdvSetDlg& A) {
    using S = TAlbumSettings;
    using Adv = TAdvSetDlg;
    return {
        Key("AlbumFileName", OnPage(1), Default("_cat.html"), Saved(1), In(D.editAlbumFileName),
            To(&S::AlbumFileName)),
        Key("AlbumDirectory", OnPage(1), Default(ProgramFolder), Saved(2), In(D.editAlbumDirectory),
            To(&S::AlbumDirectory)),

        Key("AlbumName", OnPage(2), Default("My Catalog [date]"), Saved(3), In(D.editAlbumName),
            To(&S::AlbumName, ExpandDate)),
        Key("AlbumHeader", OnPage(2), Default("Images [date]"), Saved(4), In(D.editAlbumHeader),
            To(&S::AlbumHeader, ExpandDate)),
        Key("AlbumFooter", OnPage(2), Default("Copyright &copy Your Name"), Saved(5),
            In(D.editAlbumFooter), To(&S::AlbumFooter, ExpandDate)),

        Key("ThumbsPerRow", OnPage(3), Default(6), Saved(8), In(D.seditThumbsPerRow),
            To(&S::ThumbsPerRow)),
        // Handed over within ThumbRowsPerFile's hand-over.
        Key("CreateMultipleFiles", OnPage(3), Default(1), Saved(9), In(D.chkboxCreateMultipleFiles),
            kNotHandedOver, Then(D, &TMainDlg::UpdateRowsPerFileEnabled)),
        Key("ThumbRowsPerFile", OnPage(3), Default(25), Saved(10), In(D.seditThumbRowsPerFile),
            To(&S::ThumbRowsPerFile, IfMultipleFiles(D))),
        Key("ThumbGeometryW", OnPage(3), Default(100), Saved(6), In(D.seditThumbGeometryW),
            To(&S::ThumbGeometryW)),
        Key("ThumbGeometryH", OnPage(3), Default(100), Saved(7), In(D.seditThumbGeometryH),
            To(&S::ThumbGeometryH)),

        Key("ShowFileName", OnPage(4), Default(1), Saved(11), In(D.chkboxShowFileName),
            To(&S::ShowFileName)),
        Key("ShowFileExtension", OnPage(4), Default(1), Saved(12), In(D.chkboxShowFileExt),
            To(&S::ShowFileExtension)),
        Key("ShowFileTime", OnPage(4), Default(1), Saved(13), In(D.chkboxShowFileTime),
            To(&S::ShowFileTime)),
        Key("ShowFileSize", OnPage(4), Default(1), Saved(14), In(D.chkboxShowFileSize),
            To(&S::ShowFileSize)),
        Key("SortingCriteria", OnPage(4), Default(0), Saved(15), In(D.rgrpSortBy),
            kToSortKindAfterTheTable),
        Key("SortingMethod", OnPage(4), Default(0), Saved(16), In(D.rgrpSortMethod),
            kToSortKindAfterTheTable),
        Key("UseDefaultsOnPage4", OnPage(4), Default(1), kNotSaved, In(D.chkboxUseDefaultsOnPage4),
            kNotHandedOver),

        Key("HeaderColor", OnPage(5), Default(16744576), Saved(17), In(D.editHeaderColor),
            To(&S::HeaderColor, ColorToHtml)),
        Key("TextColor", OnPage(5), Default(16744576), Saved(18), In(D.editTextColor),
            To(&S::TextColor, ColorToHtml)),
        Key("HeaderSize", OnPage(5), Default(2), Saved(19), In(D.cmbHeaderSize),
            To(&S::HeaderSize)),
        Key("FontSize", OnPage(5), Default(1), Saved(20), In(D.seditFontSize),
            To(&S::FontSize, kAsDecimalText)),
        Key("Font", OnPage(5), Default("Verdana, Arial, Helvetica"), Saved(21), In(D.editAlbumFont),
            To(&S::Font)),
        Key("LinkColor", OnPage(5), Default(16711680), Saved(22), In(D.editLinkColor),
            To(&S::LinkColor, ColorToHtml)),
        Key("VLinkColor", OnPage(5), Default(8388736), Saved(23), In(D.editVLinkColor),
            To(&S::VLinkColor, ColorToHtml)),
        Key("UseDefaultsOnPage5", OnPage(5), Default(1), kNotSaved, In(D.chkboxUseDefaultsOnPage5),
            kNotHandedOver),

        Key("ThumbnailBorder", OnPage(6), Default(0), Saved(24), In(D.seditThumbnailBorder),
            To(&S::ThumbnailBorder, kAsDecimalText)),
        Key("TableBorder", OnPage(6), Default(0), Saved(25), In(D.seditTableBorder),
            To(&S::TableBorder, kAsDecimalText)),
        Key("BgColor", OnPage(6), Default(0), Saved(26), In(D.editBgColor),
            To(&S::BgColor, ColorToHtml)),
        Key("UseTableBgColor", OnPage(6), Default(0), Saved(27), In(D.chkboxUseTableBgColor),
            To(&S::UseTableBgColor), Then(D, &TMainDlg::UpdateTableBgColorEnabled)),
        Key("TableBgColor", OnPage(6), Default(0), Saved(28), In(D.editTableBgColor),
            To(&S::TableBgColor, ColorToHtml)),
        Key("BgImage", OnPage(6), Default(""), Saved(29), In(D.editBgImage), To(&S::BgImage)),
        Key("BgSound", OnPage(6), Default(""), Saved(30), In(D.editBgSound), To(&S::BgSound)),
        Key("ThumbDirectory", OnPage(6), Default("lvdata"), Saved(31),
            Stored(A, &Adv::FThumbDirectory, &Adv::SetThumbDirectory), To(&S::ThumbDirectory)),
        Key("EraseExistingFiles", OnPage(6), Default(1), Saved(32),
            Stored(A, &Adv::FEraseExistingFiles, &Adv::SetEraseExistingFiles),
            To(&S::EraseExistingFiles)),
        Key("EmptyThumbnail", OnPage(6), Default(DefaultPicture), Saved(33),
            Stored(A, &Adv::FEmptyThumbnail, &Adv::SetEmptyThumbnail), To(&S::EmptyThumbnail)),
        Key("SlideShow", OnPage(6), Default(0), Saved(34),
            Stored(A, &Adv::FSlideShow, &Adv::SetSlideShow), To(&S::SlideShow)),
        Key("SlideShowDelay", OnPage(6), Default(15), Saved(35),
            Stored(A, &Adv::FSlideShowDelay, &Adv::SetSlideShowDelay), To(&S::SlideShowDelay)),
        Key("Previous", OnPage(6), Default("&lt- Back"), Saved(36),
            Stored(A, &Adv::FPreviousText, &Adv::SetPreviousText), To(&S::PreviousText)),
        Key("Next", OnPage(6), Default("Next -&gt"), Saved(37),
            Stored(A, &Adv::FNextText, &Adv::SetNextText), To(&S::NextText)),
        Key("Index", OnPage(6), Default("Index"), Saved(38),
            Stored(A, &Adv::FIndexText, &Adv::SetIndexText), To(&S::IndexText)),
        Key("NameMaxLen", OnPage(6), Default(12), Saved(39), In(D.seditNameMaxLen),
            To(&S::NameMaxLen)),
        Key("UseDefaultsOnPage6", OnPage(6), Default(1), kNotSaved, In(D.chkboxUseDefaultsOnPage6),
            kNotHandedOver),

        Key("LaunchDefaultBrowser", OnPage(7), Default(1), Saved(40),
            In(D.chkBoxLaunchDefaultBrowser), kNotHandedOver),
        Key("SaveSettings", OnPage(7), Default(0), kNotSaved, In(D.chkboxSaveSettings),
            kNotHandedOver),
        Key("ExitAfterGenerating", OnPage(7), Default(0), Saved(41),
            In(D.chkBoxExitAfterGenerating), kNotHandedOver),
        Key("GenerateHTMLImages", OnPage(7), Default(1), kNotSaved, In(D.chkboxGenerateHTMLImages),
            To(&S::GenerateHTMLImages)),
    };
}

// The sort kind, which two keys make together: by criterion (name, date, size) and
// direction. Without a criterion the kind is 1; without a direction the kind of the
// previous run stays.
void HandOverSortKind(const TMainDlg& D, TAlbumSettings& S) {
    static constexpr std::uint8_t kSortKinds[3][2] = {{1, 2}, {5, 6}, {3, 4}};
    const std::int32_t By = D.rgrpSortBy->ItemIndex();
    const std::int32_t Method = D.rgrpSortMethod->ItemIndex();
    if (By < 0) {
        S.SortKind = 1;
    } else if (Method >= 0) {
        S.SortKind = kSortKinds[By][Method];
    }
}

} // namespace

void LoadSettingsPage(TMainDlg& D, TAdvSetDlg& A, const TIniFile& Ini, std::int32_t Page) {
    for (const TSetting& Row : Settings(D, A)) {
        if (Row.Page == Page) {
            Row.Load(Ini);
        }
    }
}

void LoadSetting(TMainDlg& D, TAdvSetDlg& A, const TIniFile& Ini, const std::string& Name) {
    for (const TSetting& Row : Settings(D, A)) {
        if (Row.Key == Name) {
            Row.Load(Ini);
        }
    }
}

void SaveSettings(TMainDlg& D, TAdvSetDlg& A, const TIniFile& Ini) {
    auto Rows = Settings(D, A);
    std::erase_if(Rows, [](const TSetting& Row) { return Row.SaveOrder == 0; });
    std::sort(Rows.begin(), Rows.end(),
              [](const TSetting& L, const TSetting& R) { return L.SaveOrder < R.SaveOrder; });
    for (const TSetting& Row : Rows) {
        Row.Save(Ini);
    }
}

void HandOverSettings(TMainDlg& D, TAdvSetDlg& A, TAlbumSettings& S) {
    for (const TSetting& Row : Settings(D, A)) {
        if (Row.HandOver) {
            Row.HandOver(S);
        }
    }
    HandOverSortKind(D, S);
}
