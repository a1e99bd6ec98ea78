// Each key of "Settings.ini" on its own: a value stored under it is loaded into its control,
// comes back under the same key at the next save and reaches its own field of the album
// settings, while no other saved key and no other field moves.
#include "MainDlgFixture.h"

#include <map>
#include <memory>

namespace {

using TTexts = std::map<QString, QString>;

QString Str(const std::string& S) {
    return QString::fromStdString(S);
}

// Every member of the album settings, as text.
TTexts Fields(const TAlbumSettings& S) {
    // Flags and numbers alike become decimal text, so a set flag reads 1. This is the form the
    // rows' Handed column uses, such as SortKind 5.
    const auto N = [](auto V) { return QString::number(V); };
    // The keys here are field names, not settings-file keys, so a row whose key is spelled
    // differently (Previous) still names its field (PreviousText).
    return {{"AlbumFileName", Str(S.AlbumFileName)},
            {"AlbumDirectory", Str(S.AlbumDirectory)},
            {"ThumbDirectory", Str(S.ThumbDirectory)},
            {"EraseExistingFiles", N(S.EraseExistingFiles)},
            {"EmptyThumbnail", Str(S.EmptyThumbnail)},
            {"GenerateHTMLImages", N(S.GenerateHTMLImages)},
            {"NameMaxLen", N(S.NameMaxLen)},
            {"Font", Str(S.Font)},
            {"SlideShow", N(S.SlideShow)},
            {"SlideShowDelay", N(S.SlideShowDelay)},
            {"ShowFileName", N(S.ShowFileName)},
            {"ShowFileExtension", N(S.ShowFileExtension)},
            {"ShowFileTime", N(S.ShowFileTime)},
            {"ShowFileSize", N(S.ShowFileSize)},
            {"SortKind", N(S.SortKind)},
            {"PreviousText", Str(S.PreviousText)},
            {"NextText", Str(S.NextText)},
            {"IndexText", Str(S.IndexText)},
            {"ThumbsPerRow", N(S.ThumbsPerRow)},
            {"ThumbRowsPerFile", N(S.ThumbRowsPerFile)},
            {"ThumbGeometryW", N(S.ThumbGeometryW)},
            {"ThumbGeometryH", N(S.ThumbGeometryH)},
            {"AlbumName", Str(S.AlbumName)},
            {"HeaderColor", Str(S.HeaderColor)},
            {"HeaderSize", Str(S.HeaderSize)},
            {"AlbumHeader", Str(S.AlbumHeader)},
            {"AlbumFooter", Str(S.AlbumFooter)},
            {"ThumbnailBorder", Str(S.ThumbnailBorder)},
            {"TableBorder", Str(S.TableBorder)},
            {"FontSize", Str(S.FontSize)},
            {"TextColor", Str(S.TextColor)},
            {"BgColor", Str(S.BgColor)},
            {"TableBgColor", Str(S.TableBgColor)},
            {"UseTableBgColor", N(S.UseTableBgColor)},
            {"BgImage", Str(S.BgImage)},
            {"BgSound", Str(S.BgSound)},
            {"LinkColor", Str(S.LinkColor)},
            {"VLinkColor", Str(S.VLinkColor)}};
}

// The key=value lines of a settings file.
TTexts Entries(const QByteArray& Bytes) {
    // Duplicate keys keep the last line. The text splits at the first '=' only, so "A=b=c" gives
    // key A and value "b=c".
    TTexts Result;
    for (const QByteArray& Line : Bytes.split('\n')) {
        // Eq > 0 skips lines with no '=' and lines whose key would be empty. Trimming the value
        // drops a trailing '\r' of CRLF lines, but the key is left as it is.
        if (const int Eq = Line.indexOf('='); Eq > 0) {
            Result[QString::fromUtf8(Line.left(Eq))] =
                QString::fromUtf8(Line.mid(Eq + 1)).trimmed();
        }
    }
    return Result;
}

// The entries of After that differ from Before or are new.
TTexts Changed(const TTexts& Before, const TTexts& After) {
    // Only the entries of After are walked, so a key present in Before and missing from After is
    // not reported.
    TTexts Result;
    for (const auto& [Name, Value] : After) {
        if (auto It = Before.find(Name); It == Before.end() || It->second != Value) {
            Result[Name] = Value;
        }
    }
    return Result;
}

// "name=value" pairs in name order, for readable comparisons.
QString Show(const TTexts& Texts) {
    // std::map walks in key order, so the text is the same on every run. An empty map gives an
    // empty string, which compares equal to QString().
    QStringList Pairs;
    for (const auto& [Name, Value] : Texts) {
        Pairs << Name + "=" + Value;
    }
    return Pairs.join("; ");
}

// Fields and Saved are compared against the same two maps of the key-less baseline.
struct TOutcome {
    TTexts Fields; // after the hand-over
    TTexts Saved;  // what a save writes into an empty file
};

// A dialog started on a file of these lines, handed over and saved.
TOutcome Run(TMainDlgFixture& F, const QStringList& Lines) {
    // The previous dialog is dropped before the file is rewritten. Painted then supplies the
    // dialog that works on the new lines.
    F.Dlg.reset();
    F.Sandbox.WriteIni(Lines);
    TMainDlg& D = F.Painted();
    // AlbumSettings is shared by every row, so it is reset first. Without this, a field that
    // ApplySettings leaves alone would carry the previous row's value.
    ResetAlbumSettings();
    D.ApplySettings();
    // With the file removed, Saved holds only what SaveDefaults writes. A key the save never
    // writes cannot survive from the input lines.
    QFile::remove(QString::fromStdString(F.Sandbox.IniPath()));
    D.SaveDefaults();
    return {Fields(AlbumSettings), Entries(F.Sandbox.ReadFile("Settings.ini"))};
}

} // namespace

// Each row is compared with FDefaults, a run on a file without keys, so a row shows only the
// effect of its one line.
class SettingsTableTest : public QObject {
    Q_OBJECT
    // One sandbox for all rows, and the outcome of a file without keys.
    std::unique_ptr<TMainDlgFixture> FFixture;
    TOutcome FDefaults;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void eachKeyReachesItsOwnFieldAndComesBack_data();
    void eachKeyReachesItsOwnFieldAndComesBack();
};

// This runs once before the first row; the baseline and the sandbox serve every row.
void SettingsTableTest::initTestCase() {
    FFixture = std::make_unique<TMainDlgFixture>();
    FDefaults = Run(*FFixture, {});
}

void SettingsTableTest::cleanupTestCase() {
    FFixture.reset();
}

// Several rows store text that reaches its field in another form. CreateMultipleFiles=0 gives
// ThumbRowsPerFile 1000000, and SortingCriteria=1 and SortingMethod=1 both land on SortKind, as 5
// and 2. Stored colour 255 is handed as #FF0000 and 65280 as #00FF00.
void SettingsTableTest::eachKeyReachesItsOwnFieldAndComesBack_data() {
    QTest::addColumn<QString>("Key");
    QTest::addColumn<QString>("Stored"); // not the default
    QTest::addColumn<QString>("Field");  // '' for a key that reaches no field
    QTest::addColumn<QString>("Handed");
    const auto Row = [](const char* Key, const char* Stored, const char* Field,
                        const char* Handed) {
        // Each row is named by its key, so a failure report names the key under test.
        QTest::newRow(Key) << QString(Key) << QString(Stored) << QString(Field) << QString(Handed);
    };
    Row("AlbumFileName", "k.html", "AlbumFileName", "k.html");
    Row("AlbumDirectory", "/k", "AlbumDirectory", "/k");
    Row("AlbumName", "N", "AlbumName", "N");
    Row("AlbumHeader", "H", "AlbumHeader", "H");
    Row("AlbumFooter", "F", "AlbumFooter", "F");
    Row("ThumbGeometryW", "200", "ThumbGeometryW", "200");
    Row("ThumbGeometryH", "201", "ThumbGeometryH", "201");
    Row("ThumbsPerRow", "7", "ThumbsPerRow", "7");
    Row("CreateMultipleFiles", "0", "ThumbRowsPerFile", "1000000");
    Row("ThumbRowsPerFile", "30", "ThumbRowsPerFile", "30");
    Row("ShowFileName", "0", "ShowFileName", "0");
    Row("ShowFileExtension", "0", "ShowFileExtension", "0");
    Row("ShowFileTime", "0", "ShowFileTime", "0");
    Row("ShowFileSize", "0", "ShowFileSize", "0");
    Row("SortingCriteria", "1", "SortKind", "5");
    Row("SortingMethod", "1", "SortKind", "2");
    Row("UseDefaultsOnPage4", "0", "", "");
    Row("HeaderColor", "255", "HeaderColor", "#FF0000");
    Row("TextColor", "65280", "TextColor", "#00FF00");
    Row("HeaderSize", "0", "HeaderSize", "H1");
    Row("FontSize", "3", "FontSize", "3");
    Row("Font", "Arial", "Font", "Arial");
    Row("LinkColor", "1", "LinkColor", "#010000");
    Row("VLinkColor", "2", "VLinkColor", "#020000");
    Row("UseDefaultsOnPage5", "0", "", "");
    Row("ThumbnailBorder", "2", "ThumbnailBorder", "2");
    Row("TableBorder", "3", "TableBorder", "3");
    Row("BgColor", "4", "BgColor", "#040000");
    Row("UseTableBgColor", "1", "UseTableBgColor", "1");
    Row("TableBgColor", "5", "TableBgColor", "#050000");
    Row("BgImage", "/b.jpg", "BgImage", "/b.jpg");
    Row("BgSound", "/b.mid", "BgSound", "/b.mid");
    Row("ThumbDirectory", "t", "ThumbDirectory", "t");
    Row("EraseExistingFiles", "0", "EraseExistingFiles", "0");
    Row("EmptyThumbnail", "/e.jpg", "EmptyThumbnail", "/e.jpg");
    Row("SlideShow", "1", "SlideShow", "1");
    Row("SlideShowDelay", "9", "SlideShowDelay", "9");
    Row("Previous", "p", "PreviousText", "p");
    Row("Next", "n", "NextText", "n");
    Row("Index", "i", "IndexText", "i");
    Row("NameMaxLen", "20", "NameMaxLen", "20");
    Row("UseDefaultsOnPage6", "0", "", "");
    Row("LaunchDefaultBrowser", "0", "", "");
    Row("SaveSettings", "1", "", "");
    Row("ExitAfterGenerating", "1", "", "");
    Row("GenerateHTMLImages", "0", "GenerateHTMLImages", "0");
}

void SettingsTableTest::eachKeyReachesItsOwnFieldAndComesBack() {
    QFETCH(QString, Key);
    QFETCH(QString, Stored);
    QFETCH(QString, Field);
    QFETCH(QString, Handed);
    const TOutcome& Defaults = FDefaults;
    // The file holds the single line Key=Stored, for example "ThumbsPerRow=7".
    const TOutcome One = Run(*FFixture, {Key + "=" + Stored});

    // Exactly one field moves, to Handed, or none moves when Field is empty.
    QCOMPARE(Show(Changed(Defaults.Fields, One.Fields)),
             Field.isEmpty() ? QString() : Field + "=" + Handed);
    // A Key the save writes comes back as Stored; the others are not written at all.
    const bool IsSaved = Defaults.Saved.count(Key) > 0;
    QCOMPARE(Show(Changed(Defaults.Saved, One.Saved)), IsSaved ? Key + "=" + Stored : QString());
    // Changed never reports keys that vanish from the save, so this size check catches a key
    // dropped, or one added in place of another.
    QCOMPARE(One.Saved.size(), Defaults.Saved.size());
}

QTEST_MAIN(SettingsTableTest)
#include "SettingsTable_test.moc"
