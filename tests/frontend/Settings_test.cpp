// "Settings.ini": defaults without a file, odd stored values, the save and the round
// trip, the "Use default values" re-entry and the multiple-files handler.
#include "FileAttrs.h"
#include "MainDlgFixture.h"

#include "AdvsetFrm.h"
#include "Exceptions.h"
#include "FileSystem.h"
#include "Typing.h"

#include <functional>
#include <map>

namespace {

// What a key's control (or stored advanced field) holds, as text.
using TProbe = std::function<QString(TMainDlg&)>;

QString Str(const std::string& S) {
    return QString::fromStdString(S);
}

// Built once on first call and shared by every row of oddStoredValues. Each key maps to a reader
// that turns the control holding that key after a load into text, so one table can compare spin
// values, item indexes, check states and colours as strings. The two advanced keys give
// "field/control", so a row can show that the stored field and the dialog's spin or check box can
// differ after the same load.
const std::map<QString, TProbe>& Probes() {
    static const std::map<QString, TProbe> P{
        {"AlbumFileName", [](TMainDlg& D) { return Str(D.editAlbumFileName->Text()); }},
        {"AlbumName", [](TMainDlg& D) { return Str(D.editAlbumName->Text()); }},
        {"ThumbsPerRow", [](TMainDlg& D) { return QString::number(D.seditThumbsPerRow->Value()); }},
        {"ThumbGeometryW",
         [](TMainDlg& D) { return QString::number(D.seditThumbGeometryW->Value()); }},
        {"ThumbnailBorder",
         [](TMainDlg& D) { return QString::number(D.seditThumbnailBorder->Value()); }},
        {"NameMaxLen", [](TMainDlg& D) { return QString::number(D.seditNameMaxLen->Value()); }},
        {"SortingCriteria", [](TMainDlg& D) { return QString::number(D.rgrpSortBy->ItemIndex()); }},
        {"SortingMethod",
         [](TMainDlg& D) { return QString::number(D.rgrpSortMethod->ItemIndex()); }},
        {"HeaderSize", [](TMainDlg& D) { return QString::number(D.cmbHeaderSize->ItemIndex()); }},
        {"ShowFileName",
         [](TMainDlg& D) { return QString::number(D.chkboxShowFileName->State()); }},
        {"HeaderColor", [](TMainDlg& D) { return QString::number(D.editHeaderColor->Color()); }},
        {"SlideShowDelay",
         [](TMainDlg& D) {
             // The field is what SaveDefaults writes. The spin shows where the same stored number
             // ends up in the control: stored 0 gives "0/1", and stored 20000 gives "20000/10000".
             return QString("%1/%2")
                 .arg(D.AdvancedSettings()->FSlideShowDelay)
                 .arg(D.AdvancedSettings()->seditSlideDelay->Value());
         }},
        {"EraseExistingFiles",
         [](TMainDlg& D) {
             return QString("%1/%2")
                 .arg(D.AdvancedSettings()->FEraseExistingFiles)
                 .arg(D.AdvancedSettings()->chkboxEraseExistingFiles->State());
         }},
    };
    return P;
}

// Marks the settings file read-only through FileSetAttr, so the next SaveDefaults cannot write it.
// Returns the path as a QString so it can be compared with the error text.
QString FileWithoutOwnerWrite(const std::string& Path) {
    FileSetAttr(Path, faReadOnly);
    return Str(Path);
}

} // namespace

// Qt Test runs each private slot as a test. A slot with a "_data" twin runs once per row that the
// twin adds, and QFETCH reads that row's columns by name.
class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void checkStateConversions_data();
    void checkStateConversions();
    void noFileGivesDefaults();
    void oddStoredValues_data();
    void oddStoredValues();
    void saveWritesFortyOneKeysInOrder();
    void roundTrip();
    void handEditedFileKeepsItsOtherLines();
    void writeFailureNamesTheFile();
    void loadOfPageFourReplacesEdits();
    void useDefaultsStoredOffThenChecked();
    void multipleFilesClickReloadsRows();
    void pageThreeDefaultsOffKeepsRowsRule();
    void pageSixDefaultsOffKeepsTableColourRule();
    void useDefaultsGrayedEnablesThenClickReloads_data();
    void useDefaultsGrayedEnablesThenClickReloads();
    void saveTakesStoredAdvancedSettingsNotControls();
    void pageSevenLoadResetsProgress();
};

// Each row gives a stored integer, the check state it should load as, and the integer that state
// saves back as. Only 0, 1 and 2 map to their own states. Any other number, such as 5 or -1, loads
// as unchecked and so saves as 0.
void SettingsTest::checkStateConversions_data() {
    QTest::addColumn<int>("Stored");
    QTest::addColumn<int>("State");
    QTest::addColumn<int>("Back");
    QTest::newRow("0") << 0 << int(cbUnchecked) << 0;
    QTest::newRow("1") << 1 << int(cbChecked) << 1;
    QTest::newRow("2") << 2 << int(cbGrayed) << 2;
    QTest::newRow("5") << 5 << int(cbUnchecked) << 0;
    QTest::newRow("-1") << -1 << int(cbUnchecked) << 0;
}

void SettingsTest::checkStateConversions() {
    QFETCH(int, Stored);
    QFETCH(int, State);
    QFETCH(int, Back);
    QCOMPARE(int(TMainDlg::IntToCheckState(Stored)), State);
    QCOMPARE(TMainDlg::CheckStateToInt(TMainDlg::IntToCheckState(Stored)), Back);
    // A state value outside the three named ones (7 here) also converts to 0.
    QCOMPARE(TMainDlg::CheckStateToInt(TCheckBoxState(7)), 0);
}

void SettingsTest::noFileGivesDefaults() {
    // The sandbox holds no Settings.ini, so every value below is the built-in default.
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    TAdvSetDlg& A = *D.AdvancedSettings();
    const std::string Folder = F.Sandbox.Folder();
    QVERIFY(!F.Sandbox.Exists("Settings.ini")); // loading writes nothing

    QCOMPARE(D.editAlbumFileName->Text(), std::string("_cat.html"));
    // With no stored directory, the album directory is the sandbox folder that the fixture works
    // in.
    QCOMPARE(D.editAlbumDirectory->Text(), Folder);
    QCOMPARE(D.editAlbumName->Text(), std::string("My Catalog [date]"));
    QCOMPARE(D.editAlbumHeader->Text(), std::string("Images [date]"));
    QCOMPARE(D.editAlbumFooter->Text(), std::string("Copyright &copy Your Name"));

    QCOMPARE(D.seditThumbGeometryW->Value(), 100);
    QCOMPARE(D.seditThumbGeometryH->Value(), 100);
    QCOMPARE(D.seditThumbsPerRow->Value(), 6);
    QCOMPARE(D.chkboxCreateMultipleFiles->State(), cbChecked);
    QCOMPARE(D.seditThumbRowsPerFile->Value(), 25);
    // Page 3's "Use default values" box starts unchecked, so its inputs, the rows-per-file spin
    // included, start enabled. That spin follows the multiple-files box, which starts checked.
    QCOMPARE(D.chkboxUseDefaultsOnPage3->State(), cbUnchecked);
    for (QWidget* W : {static_cast<QWidget*>(D.seditThumbsPerRow),
                       static_cast<QWidget*>(D.chkboxCreateMultipleFiles),
                       static_cast<QWidget*>(D.seditThumbRowsPerFile),
                       static_cast<QWidget*>(D.seditThumbGeometryW),
                       static_cast<QWidget*>(D.seditThumbGeometryH)}) {
        QVERIFY(W->isEnabled());
    }

    for (TCheckBox* B :
         {D.chkboxShowFileName, D.chkboxShowFileExt, D.chkboxShowFileTime, D.chkboxShowFileSize}) {
        QCOMPARE(B->State(), cbChecked);
    }
    QCOMPARE(D.rgrpSortBy->ItemIndex(), 0);
    QCOMPARE(D.rgrpSortMethod->ItemIndex(), 0);
    // Pages 4, 5 and 6 start with their boxes checked, so the inputs under each box start
    // disabled, as checked below.
    QCOMPARE(D.chkboxUseDefaultsOnPage4->State(), cbChecked);
    for (QWidget* W :
         {static_cast<QWidget*>(D.grpBoxFileDetails), static_cast<QWidget*>(D.rgrpSortBy),
          static_cast<QWidget*>(D.rgrpSortMethod)}) {
        QVERIFY(!W->isEnabled());
    }

    QCOMPARE(D.editHeaderColor->Color(), 16744576);
    QCOMPARE(D.editTextColor->Color(), 16744576);
    QCOMPARE(D.cmbHeaderSize->Text(), std::string("H3"));
    QCOMPARE(D.seditFontSize->Value(), 1);
    QCOMPARE(D.editAlbumFont->Text(), std::string("Verdana, Arial, Helvetica"));
    QCOMPARE(D.editLinkColor->Color(), 16711680);
    QCOMPARE(D.editVLinkColor->Color(), 8388736);
    QCOMPARE(D.chkboxUseDefaultsOnPage5->State(), cbChecked);
    for (QWidget* W :
         {static_cast<QWidget*>(D.btnSelectHeaderColor), static_cast<QWidget*>(D.editAlbumFont),
          static_cast<QWidget*>(D.cmbHeaderSize), static_cast<QWidget*>(D.seditNameMaxLen)}) {
        QVERIFY(!W->isEnabled());
    }

    QCOMPARE(D.seditThumbnailBorder->Value(), 0);
    QCOMPARE(D.seditTableBorder->Value(), 0);
    QCOMPARE(D.editBgColor->Color(), 0);
    QCOMPARE(D.chkboxUseTableBgColor->State(), cbUnchecked);
    QCOMPARE(D.editBgImage->Text(), std::string());
    QCOMPARE(D.editBgSound->Text(), std::string());
    QCOMPARE(D.seditNameMaxLen->Value(), 12);
    QCOMPARE(D.chkboxUseDefaultsOnPage6->State(), cbChecked);
    // The advanced-settings button is one of page 6's inputs, so the checked page-6 box also
    // disables it. The table-colour button stays disabled because the table background colour box
    // is unchecked.
    QVERIFY(!D.btnAdvancedSettings->isEnabled());
    QVERIFY(!D.btnSelectTableBgColor->isEnabled());
    // The advanced defaults are read from the dialog's stored fields, not from its controls. The
    // empty-thumbnail default is built from the same folder as the album directory.
    QCOMPARE(A.FThumbDirectory, std::string("lvdata"));
    QCOMPARE(A.FEraseExistingFiles, cbChecked);
    QCOMPARE(A.FEmptyThumbnail, Folder + "default.jpg");
    QCOMPARE(A.FSlideShow, cbUnchecked);
    QCOMPARE(A.FSlideShowDelay, 15);
    QCOMPARE(A.FPreviousText, std::string("&lt- Back"));
    QCOMPARE(A.FNextText, std::string("Next -&gt"));
    QCOMPARE(A.FIndexText, std::string("Index"));

    // The save-settings box starts unchecked, and it is never written to the file.
    QCOMPARE(D.chkBoxLaunchDefaultBrowser->State(), cbChecked);
    QCOMPARE(D.chkboxSaveSettings->State(), cbUnchecked);
    QCOMPARE(D.chkBoxExitAfterGenerating->State(), cbUnchecked);
    QCOMPARE(D.chkboxGenerateHTMLImages->State(), cbChecked);
    QCOMPARE(D.lblProgressInfo->Text(), std::string("Waiting for user input..."));
}

// Each row stores one odd value under Key. Loaded is what the probe shows after the load, and
// Saved is what SaveDefaults writes back. The rows show that numbers may be hex ("0x10" or "$A"),
// that text or an empty value falls back to the default, that spins clamp to their range, and that
// a radio group or combo above its last index is handled differently from one below zero.
void SettingsTest::oddStoredValues_data() {
    QTest::addColumn<QString>("Key");
    QTest::addColumn<QString>("Stored");
    QTest::addColumn<QString>("Loaded");
    QTest::addColumn<QString>("Saved"); // '' for a key that is not written back
    QTest::newRow("per row abc") << "ThumbsPerRow"
                                 << "abc"
                                 << "6"
                                 << "6";
    QTest::newRow("per row 0x10") << "ThumbsPerRow"
                                  << "0x10"
                                  << "16"
                                  << "16";
    QTest::newRow("per row $A") << "ThumbsPerRow"
                                << "$A"
                                << "10"
                                << "10";
    // ThumbsPerRow clamps at both ends: 99 becomes the maximum 25, and 0 becomes the minimum 1.
    QTest::newRow("per row 99") << "ThumbsPerRow"
                                << "99"
                                << "25"
                                << "25";
    QTest::newRow("per row empty") << "ThumbsPerRow"
                                   << ""
                                   << "6"
                                   << "6";
    QTest::newRow("per row 0") << "ThumbsPerRow"
                               << "0"
                               << "1"
                               << "1";
    QTest::newRow("width 10") << "ThumbGeometryW"
                              << "10"
                              << "25"
                              << "25";
    QTest::newRow("border -3") << "ThumbnailBorder"
                               << "-3"
                               << "0"
                               << "0";
    QTest::newRow("name length 300") << "NameMaxLen"
                                     << "300"
                                     << "250"
                                     << "250";
    // Sort criteria 7 clamps to the last index, 2. A negative value, -5, gives -1, which means no
    // selection.
    QTest::newRow("criteria 7") << "SortingCriteria"
                                << "7"
                                << "2"
                                << "2";
    QTest::newRow("criteria -5") << "SortingCriteria"
                                 << "-5"
                                 << "-1"
                                 << "-1";
    QTest::newRow("method 3") << "SortingMethod"
                              << "3"
                              << "1"
                              << "1";
    // A header size past the list gives -1 (no selection) rather than the last item, unlike the
    // sort groups.
    QTest::newRow("header size 9") << "HeaderSize"
                                   << "9"
                                   << "-1"
                                   << "-1";
    QTest::newRow("header size 0") << "HeaderSize"
                                   << "0"
                                   << "0"
                                   << "0";
    QTest::newRow("show name 2") << "ShowFileName"
                                 << "2"
                                 << "2"
                                 << "2";
    QTest::newRow("show name 5") << "ShowFileName"
                                 << "5"
                                 << "0"
                                 << "0";
    // Colours are not clamped: -5 stays -5. "$1FF8080" reads as hex 0x1FF8080, which is 33521792,
    // even though it is above 0xFFFFFF.
    QTest::newRow("colour unchanged") << "HeaderColor"
                                      << "-5"
                                      << "-5"
                                      << "-5";
    QTest::newRow("colour above FFFFFF") << "HeaderColor"
                                         << "$1FF8080"
                                         << "33521792"
                                         << "33521792";
    // The stored delay is kept as it is in the field and saved back unchanged. Only the spin is
    // clamped, into 1 to 10000.
    QTest::newRow("delay 0") << "SlideShowDelay"
                             << "0"
                             << "0/1"
                             << "0";
    QTest::newRow("delay 20000") << "SlideShowDelay"
                                 << "20000"
                                 << "20000/10000"
                                 << "20000";
    QTest::newRow("erase grayed") << "EraseExistingFiles"
                                  << "2"
                                  << "2/2"
                                  << "2";
    QTest::newRow("empty file name") << "AlbumFileName"
                                     << ""
                                     << ""
                                     << "";
    // The surrounding blanks and one pair of double quotes are removed. The two blanks inside the
    // name stay.
    QTest::newRow("quoted, blanks") << "AlbumName"
                                    << "  \"My  album\"  "
                                    << "My  album"
                                    << "My  album";
}

void SettingsTest::oddStoredValues() {
    QFETCH(QString, Key);
    QFETCH(QString, Stored);
    QFETCH(QString, Loaded);
    QFETCH(QString, Saved);
    TMainDlgFixture F;
    // Pages 4 to 6 start with their "Use default values" boxes checked when no key says otherwise.
    // Each row stores those boxes as 0, so the load runs with them unchecked.
    F.Sandbox.WriteIni({Key + "=" + Stored, "UseDefaultsOnPage4=0", "UseDefaultsOnPage5=0",
                        "UseDefaultsOnPage6=0"});
    TMainDlg& D = F.Painted();
    QCOMPARE(Probes().at(Key)(D), Loaded);
    // The save rewrites the same file, so IniValue then reads the value written from the control
    // or field, not the odd original.
    D.SaveDefaults();
    QCOMPARE(F.Sandbox.IniValue(Key), Saved);
}

void SettingsTest::saveWritesFortyOneKeysInOrder() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    // No Settings.ini exists yet, so the file holds only what this save writes.
    D.SaveDefaults();
    QStringList Keys;
    const QByteArray Bytes = F.Sandbox.ReadFile("Settings.ini");
    // The lines end in "\r\n". Splitting on '\n' leaves a '\r' at each line's end, but only the
    // text before '=' is kept.
    QVERIFY(Bytes.contains("\r\n"));
    for (const QByteArray& Line : Bytes.split('\n')) {
        // Eq > 0 skips the section header, blank lines and any line that starts with '='.
        if (const int Eq = Line.indexOf('='); Eq > 0) {
            Keys << QString::fromUtf8(Line.left(Eq));
        }
    }
    // The order is fixed. No "Use default values" key, save-settings key or generate-images key is
    // among the 41 keys.
    QCOMPARE(Keys, (QStringList{"AlbumFileName",
                                "AlbumDirectory",
                                "AlbumName",
                                "AlbumHeader",
                                "AlbumFooter",
                                "ThumbGeometryW",
                                "ThumbGeometryH",
                                "ThumbsPerRow",
                                "CreateMultipleFiles",
                                "ThumbRowsPerFile",
                                "ShowFileName",
                                "ShowFileExtension",
                                "ShowFileTime",
                                "ShowFileSize",
                                "SortingCriteria",
                                "SortingMethod",
                                "HeaderColor",
                                "TextColor",
                                "HeaderSize",
                                "FontSize",
                                "Font",
                                "LinkColor",
                                "VLinkColor",
                                "ThumbnailBorder",
                                "TableBorder",
                                "BgColor",
                                "UseTableBgColor",
                                "TableBgColor",
                                "BgImage",
                                "BgSound",
                                "ThumbDirectory",
                                "EraseExistingFiles",
                                "EmptyThumbnail",
                                "SlideShow",
                                "SlideShowDelay",
                                "Previous",
                                "Next",
                                "Index",
                                "NameMaxLen",
                                "LaunchDefaultBrowser",
                                "ExitAfterGenerating"}));
    QCOMPARE(F.Sandbox.IniValue("AlbumDirectory"), Str(F.Sandbox.Folder()));
    QCOMPARE(F.Sandbox.IniValue("EmptyThumbnail"), Str(F.Sandbox.Folder() + "default.jpg"));
    // The colour is written in decimal, not in the "$" hex form that the load also accepts.
    QCOMPARE(F.Sandbox.IniValue("HeaderColor"), QString("16744576"));
}

void SettingsTest::roundTrip() {
    TMainDlgFixture F;
    // The save writes no UseDefaultsOnPage key, and unknown lines survive a save, so these three
    // lines are still there for the second load.
    F.Sandbox.WriteIni({"UseDefaultsOnPage4=0", "UseDefaultsOnPage5=0", "UseDefaultsOnPage6=0"});
    TMainDlg& D = F.Painted();
    // Longer than the loader keeps: it comes back cut to 2047 characters.
    const std::string Long(3000, 'x');
    D.editAlbumFileName->SetText("photos.html");
    D.editAlbumDirectory->SetText("/pics/holiday å");
    D.editAlbumName->SetText("  padded  ");
    D.editAlbumHeader->SetText("'quoted'");
    D.editAlbumFooter->SetText(Long);
    D.seditThumbGeometryW->SetValue(640);
    TypeOver(*D.seditThumbGeometryH, "-"); // no number: comes back as the minimum
    D.seditThumbsPerRow->SetValue(3);
    D.chkboxCreateMultipleFiles->SetState(cbUnchecked);
    // 50000 is the top of the rows spin's range, and it survives even though the multiple-files
    // box is unchecked.
    D.seditThumbRowsPerFile->SetValue(50000);
    D.chkboxShowFileName->SetState(cbGrayed);
    D.chkboxShowFileExt->SetState(cbUnchecked);
    D.rgrpSortBy->SetItemIndex(1);
    D.rgrpSortMethod->SetItemIndex(-1);
    D.editHeaderColor->SetColor(0x123456);
    D.editTextColor->SetColor(1);
    D.cmbHeaderSize->SetItemIndex(-1);
    D.seditFontSize->SetValue(5);
    D.editAlbumFont->SetText("Courier");
    D.editLinkColor->SetColor(2);
    D.editVLinkColor->SetColor(3);
    D.seditThumbnailBorder->SetValue(25);
    D.seditTableBorder->SetValue(7);
    D.editBgColor->SetColor(4);
    D.chkboxUseTableBgColor->SetState(cbChecked);
    D.editTableBgColor->SetColor(5);
    D.editBgImage->SetText("/pics/bg.jpg");
    D.editBgSound->SetText("/pics/bg.mid");
    TAdvSetDlg& A = *D.AdvancedSettings();
    A.SetThumbDirectory("thumbs");
    A.SetEraseExistingFiles(cbGrayed);
    A.SetEmptyThumbnail("/pics/empty.jpg");
    A.SetSlideShow(cbChecked);
    A.SetSlideShowDelay(0);
    A.SetPreviousText("Prev");
    A.SetNextText("Forward");
    A.SetIndexText("Up");
    D.seditNameMaxLen->SetValue(0);
    D.chkBoxLaunchDefaultBrowser->SetState(cbUnchecked);
    D.chkBoxExitAfterGenerating->SetState(cbGrayed);
    D.chkboxSaveSettings->SetState(cbChecked); // never written
    D.SaveDefaults();
    // Dropping the dialog makes the next Painted() call build a new one, which loads everything
    // back from the file just written.
    F.Dlg.reset();

    TMainDlg& E = F.Painted();
    TAdvSetDlg& B = *E.AdvancedSettings();
    QCOMPARE(E.editAlbumFileName->Text(), std::string("photos.html"));
    QCOMPARE(E.editAlbumDirectory->Text(), std::string("/pics/holiday å"));
    // The load strips the blanks around "padded" and the single quotes around "quoted". The
    // 3000-character footer comes back as 2047 characters.
    QCOMPARE(E.editAlbumName->Text(), std::string("padded"));
    QCOMPARE(E.editAlbumHeader->Text(), std::string("quoted"));
    QCOMPARE(E.editAlbumFooter->Text(), std::string(2047, 'x'));
    QCOMPARE(E.seditThumbGeometryW->Value(), 640);
    // The "-" left no number, so the saved height reloads as the spin's minimum, 25.
    QCOMPARE(E.seditThumbGeometryH->Value(), 25);
    QCOMPARE(E.seditThumbsPerRow->Value(), 3);
    QCOMPARE(E.chkboxCreateMultipleFiles->State(), cbUnchecked);
    // The rows spin is disabled because the multiple-files box came back unchecked, but its value
    // 50000 is still restored.
    QVERIFY(!E.seditThumbRowsPerFile->isEnabled());
    QCOMPARE(E.seditThumbRowsPerFile->Value(), 50000);
    QCOMPARE(E.chkboxShowFileName->State(), cbGrayed);
    QCOMPARE(E.chkboxShowFileExt->State(), cbUnchecked);
    QCOMPARE(E.rgrpSortBy->ItemIndex(), 1);
    QCOMPARE(E.rgrpSortMethod->ItemIndex(), -1);
    QCOMPARE(E.editHeaderColor->Color(), 0x123456);
    QCOMPARE(E.editTextColor->Color(), 1);
    QCOMPARE(E.cmbHeaderSize->ItemIndex(), -1);
    QCOMPARE(E.seditFontSize->Value(), 5);
    QCOMPARE(E.editAlbumFont->Text(), std::string("Courier"));
    QCOMPARE(E.editLinkColor->Color(), 2);
    QCOMPARE(E.editVLinkColor->Color(), 3);
    QCOMPARE(E.seditThumbnailBorder->Value(), 25);
    QCOMPARE(E.seditTableBorder->Value(), 7);
    QCOMPARE(E.editBgColor->Color(), 4);
    QCOMPARE(E.chkboxUseTableBgColor->State(), cbChecked);
    // The table-colour button is enabled because the page-6 box is stored as 0 and the table
    // background colour box came back checked.
    QVERIFY(E.btnSelectTableBgColor->isEnabled());
    QCOMPARE(E.editTableBgColor->Color(), 5);
    QCOMPARE(E.editBgImage->Text(), std::string("/pics/bg.jpg"));
    QCOMPARE(E.editBgSound->Text(), std::string("/pics/bg.mid"));
    QCOMPARE(B.FThumbDirectory, std::string("thumbs"));
    QCOMPARE(B.FEraseExistingFiles, cbGrayed);
    QCOMPARE(B.FEmptyThumbnail, std::string("/pics/empty.jpg"));
    QCOMPARE(B.FSlideShow, cbChecked);
    QCOMPARE(B.FSlideShowDelay, 0);
    QCOMPARE(B.FPreviousText, std::string("Prev"));
    QCOMPARE(B.FNextText, std::string("Forward"));
    QCOMPARE(B.FIndexText, std::string("Up"));
    QCOMPARE(E.seditNameMaxLen->Value(), 0);
    QCOMPARE(E.chkBoxLaunchDefaultBrowser->State(), cbUnchecked);
    QCOMPARE(E.chkBoxExitAfterGenerating->State(), cbGrayed);
    // The box was checked before the save, but no key stores it, so it loads as unchecked.
    QCOMPARE(E.chkboxSaveSettings->State(), cbUnchecked);
}

void SettingsTest::handEditedFileKeepsItsOtherLines() {
    TMainDlgFixture F;
    // The "[Other]" section also has an AlbumFileName line, and the settings section is spelled in
    // lower case, as is its key.
    const QByteArray Before = "; my notes\r\n"
                              "[Other]\r\n"
                              "AlbumFileName=keep.html\r\n"
                              "\r\n"
                              "[settings]\r\n"
                              "albumfilename=old.html\r\n"
                              "MyOwnKey=kept\r\n";
    F.Sandbox.WriteFile("Settings.ini", Before);
    TMainDlg& D = F.Painted();
    // The section and key names are matched without regard to case, and the key in "[Other]" is
    // ignored.
    QCOMPARE(D.editAlbumFileName->Text(), std::string("old.html"));
    D.editAlbumFileName->SetText("new.html");
    D.SaveDefaults();
    const QByteArray After = F.Sandbox.ReadFile("Settings.ini");
    // Every line up to and including the settings header stays byte for byte, with its case and
    // line endings.
    QVERIFY(
        After.startsWith("; my notes\r\n[Other]\r\nAlbumFileName=keep.html\r\n\r\n[settings]\r\n"));
    QVERIFY(After.contains("MyOwnKey=kept\r\n"));
    // The old value is replaced in place, not left beside a second line for the same key.
    QVERIFY(!After.contains("old.html"));
    QCOMPARE(After.count("[Settings]") + After.count("[settings]"), 1);
    // Only one settings section exists after the save. "lbumFileName" matches the key whichever
    // case its first letter is written in, and exactly one line carries the new value.
    QCOMPARE(After.count("lbumFileName=new.html"), 1);
}

void SettingsTest::writeFailureNamesTheFile() {
    TMainDlgFixture F;
    F.Sandbox.WriteIni({"AlbumName=before"});
    TMainDlg& D = F.Painted();
    // The file is made read-only after the load, so only the save meets the failure.
    const QString Path = FileWithoutOwnerWrite(F.Sandbox.IniPath());
    try {
        D.SaveDefaults();
        QFAIL("no error");
    } catch (const EWriteError& E) {
        // The error is thrown as EWriteError, and its message ends with the full path of the
        // settings file.
        QCOMPARE(Str(E.Message()), "Unable to write to " + Path);
    }
    // The failed save leaves the file as it was stored.
    QCOMPARE(F.Sandbox.IniValue("AlbumName"), QString("before"));
}

void SettingsTest::loadOfPageFourReplacesEdits() {
    // The page-4 box is never written, so every load checks it again: the handler loads
    // the page once more and disables its inputs.
    TMainDlgFixture F;
    F.Sandbox.WriteIni({"ShowFileName=1"});
    TMainDlg& D = F.Painted();
    // The box starts checked, so this click unchecks it, and the handler then enables the page's
    // inputs.
    D.chkboxUseDefaultsOnPage4->click();
    QCOMPARE(D.chkboxUseDefaultsOnPage4->State(), cbUnchecked);
    QVERIFY(D.chkboxShowFileName->isEnabled() && D.rgrpSortBy->isEnabled());
    D.chkboxShowFileName->click();
    D.rgrpSortBy->SetItemIndex(2);
    // The reload reads the file again. No SortingCriteria is stored, so the sort group goes back
    // to 0, and the ShowFileName=1 that is stored checks the box again.
    D.LoadPageSettings(4);
    QCOMPARE(D.chkboxUseDefaultsOnPage4->State(), cbChecked);
    QCOMPARE(D.chkboxShowFileName->State(), cbChecked);
    QCOMPARE(D.rgrpSortBy->ItemIndex(), 0);
    QVERIFY(!D.chkboxShowFileName->isEnabled() && !D.grpBoxFileDetails->isEnabled());
}

void SettingsTest::useDefaultsStoredOffThenChecked() {
    TMainDlgFixture F;
    F.Sandbox.WriteIni({"UseDefaultsOnPage5=0"});
    TMainDlg& D = F.Painted();
    QCOMPARE(D.chkboxUseDefaultsOnPage5->State(), cbUnchecked);
    QVERIFY(D.btnSelectHeaderColor->isEnabled() && D.seditNameMaxLen->isEnabled());
    D.editHeaderColor->SetColor(255);
    // The handler loads page 5, which sets the box back to unchecked: the nested run
    // enables the inputs, then the first run disables them.
    D.chkboxUseDefaultsOnPage5->click();
    QCOMPARE(D.chkboxUseDefaultsOnPage5->State(), cbUnchecked);
    // The reload puts the header colour back to the default, because HeaderColor is not in the
    // file.
    QCOMPARE(D.editHeaderColor->Color(), 16744576);
    for (QWidget* W :
         {static_cast<QWidget*>(D.btnSelectHeaderColor),
          static_cast<QWidget*>(D.btnSelectTextColor), static_cast<QWidget*>(D.editAlbumFont),
          static_cast<QWidget*>(D.cmbHeaderSize), static_cast<QWidget*>(D.seditFontSize),
          static_cast<QWidget*>(D.btnSelectLinkColor), static_cast<QWidget*>(D.btnSelectVLinkColor),
          static_cast<QWidget*>(D.seditNameMaxLen)}) {
        QVERIFY(!W->isEnabled());
    }
}

void SettingsTest::multipleFilesClickReloadsRows() {
    TMainDlgFixture F;
    // The multiple-files box starts checked, so the first click unchecks it.
    F.Sandbox.WriteIni({"ThumbRowsPerFile=25"});
    TMainDlg& D = F.Painted();
    D.seditThumbRowsPerFile->SetValue(7);
    D.chkboxCreateMultipleFiles->click();
    // Each change of the box reloads the rows value from the file, so the 7 typed above is lost.
    // The spin is enabled only while the box is checked.
    QCOMPARE(D.seditThumbRowsPerFile->Value(), 25);
    QVERIFY(!D.seditThumbRowsPerFile->isEnabled());
    D.chkboxCreateMultipleFiles->click();
    QCOMPARE(D.seditThumbRowsPerFile->Value(), 25);
    QVERIFY(D.seditThumbRowsPerFile->isEnabled());
    // Stored out of range: clamped.
    F.Sandbox.WriteIni({"ThumbRowsPerFile=90000"});
    // Setting the state in code fires the same handler as a click. Grayed is not checked, so the
    // spin is disabled.
    D.chkboxCreateMultipleFiles->SetState(cbGrayed);
    QCOMPARE(D.seditThumbRowsPerFile->Value(), 50000);
    QVERIFY(!D.seditThumbRowsPerFile->isEnabled());
}

void SettingsTest::pageThreeDefaultsOffKeepsRowsRule() {
    TMainDlgFixture F;
    // The multiple-files box is stored unchecked, so the rows spin starts disabled even with page
    // 3's box unchecked.
    F.Sandbox.WriteIni({"CreateMultipleFiles=0", "ThumbsPerRow=4"});
    TMainDlg& D = F.Painted();
    QVERIFY(!D.seditThumbRowsPerFile->isEnabled());
    D.seditThumbsPerRow->SetValue(9);
    D.chkboxUseDefaultsOnPage3->click(); // checked: page 3 reloaded, inputs disabled
    QCOMPARE(D.seditThumbsPerRow->Value(), 4);
    QCOMPARE(D.chkboxUseDefaultsOnPage3->State(), cbChecked); // no key changes it
    for (QWidget* W : {static_cast<QWidget*>(D.seditThumbsPerRow),
                       static_cast<QWidget*>(D.chkboxCreateMultipleFiles),
                       static_cast<QWidget*>(D.seditThumbRowsPerFile),
                       static_cast<QWidget*>(D.seditThumbGeometryW),
                       static_cast<QWidget*>(D.seditThumbGeometryH)}) {
        QVERIFY(!W->isEnabled());
    }
    // Unchecking page 3's box enables its inputs, but the rows spin still follows the
    // multiple-files box, which is unchecked.
    D.chkboxUseDefaultsOnPage3->click();
    for (QWidget* W : {static_cast<QWidget*>(D.seditThumbsPerRow),
                       static_cast<QWidget*>(D.chkboxCreateMultipleFiles),
                       static_cast<QWidget*>(D.seditThumbGeometryW),
                       static_cast<QWidget*>(D.seditThumbGeometryH)}) {
        QVERIFY(W->isEnabled());
    }
    QVERIFY(!D.seditThumbRowsPerFile->isEnabled());
}

void SettingsTest::pageSixDefaultsOffKeepsTableColourRule() {
    TMainDlgFixture F;
    // Page 6's box stored as 0 enables its inputs. The table-colour button is enabled only because
    // the table background colour box is stored checked.
    F.Sandbox.WriteIni({"UseDefaultsOnPage6=0", "UseTableBgColor=1"});
    TMainDlg& D = F.Painted();
    QCOMPARE(D.chkboxUseDefaultsOnPage6->State(), cbUnchecked);
    QVERIFY(D.btnSelectTableBgColor->isEnabled());
    // The click unchecks the table background colour box, which disables its button.
    D.chkboxUseTableBgColor->click();
    QVERIFY(!D.btnSelectTableBgColor->isEnabled());
    D.chkboxUseDefaultsOnPage6->SetState(cbGrayed); // not checked: enables, with the rule
    QVERIFY(D.btnAdvancedSettings->isEnabled() && D.editBgImage->isEnabled());
    QVERIFY(!D.btnSelectTableBgColor->isEnabled());
    D.chkboxUseTableBgColor->click();
    QVERIFY(!D.btnSelectTableBgColor->isEnabled()); // page-6 box grayed
}

namespace {

// One page's "Use default values" box: a typed value, the inputs of its list, and the
// input enabled only under its page's rule (none on pages 4 and 5).
struct TDefaultsPage {
    QStringList Stored; // the page's keys as stored, apart from its own box
    // Gives the page's own "Use default values" box.
    std::function<TCheckBox*(TMainDlg&)> Box;
    std::function<void(TMainDlg&)> Type;    // changes one value away from the stored one
    std::function<QString(TMainDlg&)> Read; // that value
    // What Read gives right after the load from Stored.
    QString StoredValue;
    std::function<std::vector<QWidget*>(TMainDlg&)> Inputs; // the list, rule input excluded
    std::function<QWidget*(TMainDlg&)> RuleInput;           // nullptr: none
};

// Maps the page number to its case. Pages 3 and 6 store the box that their rule input follows as
// grayed (CreateMultipleFiles=2, UseTableBgColor=2), so that input stays disabled through the
// whole test.
const std::map<int, TDefaultsPage>& DefaultsPages() {
    static const std::map<int, TDefaultsPage> P{
        {3,
         {{"ThumbsPerRow=4", "CreateMultipleFiles=2"},
          [](TMainDlg& D) { return D.chkboxUseDefaultsOnPage3; },
          [](TMainDlg& D) { D.seditThumbsPerRow->SetValue(9); },
          [](TMainDlg& D) { return QString::number(D.seditThumbsPerRow->Value()); },
          "4",
          [](TMainDlg& D) {
              // The rows spin is left out, since it follows the multiple-files box and not only
              // page 3's box.
              return std::vector<QWidget*>{D.seditThumbsPerRow, D.chkboxCreateMultipleFiles,
                                           D.seditThumbGeometryW, D.seditThumbGeometryH};
          },
          [](TMainDlg& D) -> QWidget* { return D.seditThumbRowsPerFile; }}},
        {4,
         {{"SortingCriteria=1"},
          [](TMainDlg& D) { return D.chkboxUseDefaultsOnPage4; },
          [](TMainDlg& D) { D.rgrpSortBy->SetItemIndex(2); },
          [](TMainDlg& D) { return QString::number(D.rgrpSortBy->ItemIndex()); },
          "1",
          [](TMainDlg& D) {
              // The group box and the check boxes inside it are all listed, so each of them is
              // checked on its own.
              return std::vector<QWidget*>{D.grpBoxFileDetails, D.rgrpSortBy,
                                           D.rgrpSortMethod,    D.chkboxShowFileName,
                                           D.chkboxShowFileExt, D.chkboxShowFileTime,
                                           D.chkboxShowFileSize};
          },
          nullptr}},
        {5,
         {{"Font=Stored font"},
          [](TMainDlg& D) { return D.chkboxUseDefaultsOnPage5; },
          [](TMainDlg& D) { D.editAlbumFont->SetText("typed"); },
          [](TMainDlg& D) { return Str(D.editAlbumFont->Text()); },
          "Stored font",
          [](TMainDlg& D) {
              return std::vector<QWidget*>{D.btnSelectHeaderColor, D.btnSelectTextColor,
                                           D.editAlbumFont,        D.cmbHeaderSize,
                                           D.seditFontSize,        D.btnSelectLinkColor,
                                           D.btnSelectVLinkColor,  D.seditNameMaxLen};
          },
          nullptr}},
        {6,
         {{"BgImage=/stored.jpg", "UseTableBgColor=2"},
          [](TMainDlg& D) { return D.chkboxUseDefaultsOnPage6; },
          [](TMainDlg& D) { D.editBgImage->SetText("typed"); },
          [](TMainDlg& D) { return Str(D.editBgImage->Text()); },
          "/stored.jpg",
          [](TMainDlg& D) {
              // The table-colour button is left out because its rule also needs the table
              // background colour box checked.
              return std::vector<QWidget*>{
                  D.seditThumbnailBorder,  D.seditTableBorder, D.btnSelectBgColor,
                  D.chkboxUseTableBgColor, D.editBgImage,      D.editBgSound,
                  D.btnSelectBgImage,      D.btnSelectBgSound, D.btnAdvancedSettings};
          },
          [](TMainDlg& D) -> QWidget* { return D.btnSelectTableBgColor; }}},
    };
    return P;
}

} // namespace

void SettingsTest::useDefaultsGrayedEnablesThenClickReloads_data() {
    QTest::addColumn<int>("Page");
    // One row per page that has a "Use default values" box.
    for (int Page : {3, 4, 5, 6}) {
        QTest::addRow("page %d", Page) << Page;
    }
}

void SettingsTest::useDefaultsGrayedEnablesThenClickReloads() {
    // Grayed is not checked: the inputs are enabled, with the page's rule, and nothing is
    // loaded. A click makes the box checked: the page is loaded again and its inputs are
    // disabled. The rule inputs depend on a box that is grayed here, so they stay disabled.
    QFETCH(int, Page);
    const TDefaultsPage& P = DefaultsPages().at(Page);
    TMainDlgFixture F;
    // The stored 0s make the boxes of pages 4 to 6 load unchecked. Page 3's box loads unchecked
    // without a key, so every page starts with its inputs enabled.
    F.Sandbox.WriteIni(P.Stored + QStringList{"UseDefaultsOnPage4=0", "UseDefaultsOnPage5=0",
                                              "UseDefaultsOnPage6=0"});
    TMainDlg& D = F.Painted();
    TCheckBox* Box = P.Box(D);
    QCOMPARE(Box->State(), cbUnchecked);
    QCOMPARE(P.Read(D), P.StoredValue);
    P.Type(D);
    // Kept so the grayed step can prove that nothing was reloaded.
    const QString Typed = P.Read(D);

    Box->SetState(cbGrayed);
    QCOMPARE(P.Read(D), Typed);
    for (QWidget* W : P.Inputs(D)) {
        // The widget's class name is printed if this fails, so the failing input can be found.
        QVERIFY2(W->isEnabled(), qPrintable(W->metaObject()->className()));
    }
    if (P.RuleInput) {
        QVERIFY(!P.RuleInput(D)->isEnabled());
    }

    // The rewrite also drops the UseDefaults lines, so the reload that the click triggers sees the
    // page's box as checked.
    F.Sandbox.WriteIni(P.Stored); // the Page's own box stored as checked again
    Box->click();
    QCOMPARE(Box->State(), cbChecked);
    QCOMPARE(P.Read(D), P.StoredValue);
    for (QWidget* W : P.Inputs(D)) {
        QVERIFY(!W->isEnabled());
    }
    if (P.RuleInput) {
        QVERIFY(!P.RuleInput(D)->isEnabled());
    }
}

// SaveDefaults writes the advanced dialog's stored fields. The controls below are changed without
// being copied into those fields.
void SettingsTest::saveTakesStoredAdvancedSettingsNotControls() {
    // What is typed in the advanced dialog without its OK is not saved.
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    TAdvSetDlg& A = *D.AdvancedSettings();
    A.editThumbDirectory->SetText("typed");
    A.chkboxEraseExistingFiles->SetState(cbGrayed);
    A.editEmptyThumbnail->SetText("/typed.jpg");
    A.chkboxSlideShow->SetState(cbChecked);
    A.seditSlideDelay->SetValue(99);
    A.editPrevious->SetText("p");
    A.editNext->SetText("n");
    A.editIndex->SetText("i");
    D.SaveDefaults();
    QCOMPARE(F.Sandbox.IniValue("ThumbDirectory"), QString("lvdata"));
    // A checked state is written as 1, matching CheckStateToInt.
    QCOMPARE(F.Sandbox.IniValue("EraseExistingFiles"), QString("1"));
    QCOMPARE(F.Sandbox.IniValue("EmptyThumbnail"), Str(F.Sandbox.Folder() + "default.jpg"));
    QCOMPARE(F.Sandbox.IniValue("SlideShow"), QString("0"));
    QCOMPARE(F.Sandbox.IniValue("SlideShowDelay"), QString("15"));
    QCOMPARE(F.Sandbox.IniValue("Previous"), QString("&lt- Back"));
    QCOMPARE(F.Sandbox.IniValue("Next"), QString("Next -&gt"));
    QCOMPARE(F.Sandbox.IniValue("Index"), QString("Index"));
}

void SettingsTest::pageSevenLoadResetsProgress() {
    TMainDlgFixture F;
    TMainDlg& D = F.Painted();
    // Both are changed away from their starting values so the reload below can be seen to reset
    // them.
    D.ProgressBar1->SetPosition(60);
    D.lblProgressInfo->SetText("Cancelled.");
    // Loading page 7 resets the progress bar to 0 and the label to the waiting text.
    D.LoadPageSettings(7);
    QCOMPARE(D.ProgressBar1->Position(), 0);
    QCOMPARE(D.lblProgressInfo->Text(), std::string("Waiting for user input..."));
}

// Builds the test runner's main(). The moc output included below supplies the meta-object code for
// the slots.
QTEST_MAIN(SettingsTest)
#include "Settings_test.moc"
