// The small routines of the page writers, each against texts written out by hand.
#include "Album.h"

#include "Exceptions.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Sets the locale from the environment before any test, so C library character handling follows it
// in every test.
const bool kLocaleSet = std::setlocale(LC_ALL, "") != nullptr;

// The fixed part of every mouse-over link after its status text.
const std::string kOverTail =
    "'; return true;\" OnMouseOut=\"this.className='off'; window.status=''; return true;\">";

// AlbumSettings is global, so each test starts from the defaults and leaves the defaults behind
// for the next test.
class PageRoutines : public ::testing::Test {
protected:
    void SetUp() override { ResetAlbumSettings(); }
    void TearDown() override { ResetAlbumSettings(); }
};

TEST_F(PageRoutines, MakeRelativePathOnSlashPaths) {
    struct Case {
        std::string Base, Dest, Expected;
    };
    // The result climbs out of the folders of Base that Dest does not share, then goes down Dest's
    // own: from /a/b/c/ to /a/d/e/f.jpg that is two steps up, then d/e/f.jpg. A Base ending in a
    // file name counts as its folder, and a Base without any slash leaves Dest whole.
    const Case Cases[] = {
        {"/pics/", "/pics/lvdata/x.jpg", "lvdata/x.jpg"},
        {"/pics/", "/web/x.jpg", "../web/x.jpg"},
        {"/pics/", "x.jpg", "x.jpg"},                     // a bare name comes back unchanged
        {"/pics/", "/PICS/lvdata/x.jpg", "lvdata/x.jpg"}, // folder names ignore case
        {"/pics/", "/pics/lvdata/", "lvdata/"},
        {"/pics/index.html", "/pics/x.jpg", "x.jpg"},
        {"/a/b/c/", "/a/d/e/f.jpg", "../../d/e/f.jpg"},
        {"/a/b/", "/a/b/c/d/", "c/d/"},
        {"/pics/", "/pics/", ""},
        {"x.html", "/pics/x.jpg", "/pics/x.jpg"},
        {"./", "./album/x.jpg", "album/x.jpg"}, // text before the first "/" is no folder name
        {"/pics/", "/pics/my album/a b.jpg", "my album/a b.jpg"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(MakeRelativePath(C.Base, C.Dest), C.Expected) << C.Base << " -> " << C.Dest;
    }
}

TEST_F(PageRoutines, RelativeThumbDirIsTheSubFolderName) {
    // The thumbnail folder is given relative to the album folder passed in.
    AlbumSettings.ThumbDirectory = "/pics/lvdata/";
    EXPECT_EQ(RelativeThumbDir("/pics/"), "lvdata/");
}

TEST_F(PageRoutines, ReplaceApostrophesGivesTheAcuteAccent) {
    // Every ASCII apostrophe becomes the two-byte sequence shown; double quotes and backquotes
    // stay as they are.
    EXPECT_EQ(ReplaceApostrophes("it's 'x'"), "it\xC2\xB4s \xC2\xB4x\xC2\xB4");
    EXPECT_EQ(ReplaceApostrophes("no quote \"`"), "no quote \"`");
    EXPECT_EQ(ReplaceApostrophes(""), "");
}

TEST_F(PageRoutines, HtmlSafeNameEscapesMarkupAndBlanksControlBytes) {
    struct Case {
        std::string Name, Expected;
    };
    // Markup characters and ampersands are escaped, and each byte below 0x20 becomes one blank:
    // the four bytes after "break" give four blanks.
    const Case Cases[] = {
        {"a<b>\"c\".jpg", "a&lt;b&gt;&quot;c&quot;.jpg"},
        // An entity already in a name is shown as the name has it, not as its character.
        {"a&amp;b.jpg", "a&amp;amp;b.jpg"},
        {"x & y's \xC3\xA5.jpg", "x &amp; y's \xC3\xA5.jpg"},
        {"line\nbreak\r\t\x01\x1F.jpg", "line break    .jpg"},
        {"\x7F\x80 ~.jpg", "\x7F\x80 ~.jpg"}, // only bytes below 0x20 are control bytes here
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(HtmlSafeName(C.Name), C.Expected) << C.Name;
    }
}

TEST_F(PageRoutines, IndexPageNameNumbersWithAtLeastThreeDigits) {
    struct Case {
        std::string AlbumFile;
        bool Several;
        int Page;
        std::string Expected;
    };
    // With one page the album file name is used as given. With several, the page number, padded to
    // three digits, goes before the last extension, which always becomes .html: gallery page 3 is
    // gallery003.html, and page 1000 keeps its four digits.
    const Case Cases[] = {
        {"index.html", false, 1, "index.html"},
        {"photos.htm", false, 1, "photos.htm"},
        {"gallery", false, 1, "gallery"},
        {"index.html", true, 1, "index001.html"},
        {"index.html", true, 9, "index009.html"},
        {"index.html", true, 10, "index010.html"},
        {"index.html", true, 99, "index099.html"},
        {"index.html", true, 100, "index100.html"},
        {"index.html", true, 1000, "index1000.html"},
        {"photos.htm", true, 2, "photos002.html"},
        {"gallery", true, 3, "gallery003.html"},
        {"my.album.html", true, 1, "my.album001.html"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(IndexPageName(C.AlbumFile, C.Several, C.Page), C.Expected);
    }
}

TEST_F(PageRoutines, ThumbCellOfTheWorkedExample) {
    // With picture pages on, the link leads to the page passed as third argument, and the cell
    // takes the default 100 by 100 geometry.
    AlbumSettings.GenerateHTMLImages = true;
    EXPECT_EQ(MakeThumbCell("/pics/lvdata/DSC01234.jpg", "DSC01234.JPG",
                            "/pics/lvdata/DSC01234.html", "/pics/"),
              "<td align=\"center\" valign=\"center\" width=\"100\" height=\"100\"><a "
              "href=\"lvdata/DSC01234.html\" OnMouseOver=\"this.className='over'; "
              "window.status='DSC01234.JPG'; return true;\" OnMouseOut=\"this.className='off'; "
              "window.status=''; return true;\"><img src=\"lvdata/DSC01234.jpg\" border=\"0\" "
              "alt=\"DSC01234.JPG\"></a></td>");
}

TEST_F(PageRoutines, ThumbCellGrowsByTwiceTheBorderAndEscapesTheName) {
    AlbumSettings.ThumbnailBorder = "2";
    AlbumSettings.ThumbGeometryW = 100;
    AlbumSettings.ThumbGeometryH = 80;
    // The cell is the geometry plus twice the border: 100 + 2 * 2 = 104 and 80 + 2 * 2 = 84. Paths
    // in src and href are URL-encoded, the status text gets both the apostrophe swap and the
    // escaping, and alt gets only the escaping.
    EXPECT_EQ(MakeThumbCell("/p/t/it's <1>.jpg", "it's <1>.png", "it's <1>.png", "/p/"),
              "<td align=\"center\" valign=\"center\" width=\"104\" height=\"84\"><a "
              "href=\"it%27s%20%3C1%3E.png\" OnMouseOver=\"this.className='over'; "
              "window.status='it\xC2\xB4s &lt;1&gt;.png" +
                  kOverTail +
                  "<img src=\"t/it%27s%20%3C1%3E.jpg\" border=\"2\" alt=\"it's "
                  "&lt;1&gt;.png\"></a></td>");
    // A border that is not an integer raises EConvertError naming the value.
    AlbumSettings.ThumbnailBorder = "two";
    try {
        MakeThumbCell("/p/t/a.jpg", "a.jpg", "a.jpg", "/p/");
        FAIL() << "no conversion error";
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), "'two' is not a valid integer value");
    }
}

TEST_F(PageRoutines, CaptionCellParts) {
    struct Case {
        const char* What;
        bool Name, Time, Size;
        std::string Expected;
    };
    const std::string Link = "<a href =\"lvdata/a%20b.html\" OnMouseOver=\"this.className='over'; "
                             "window.status='a b.jpg" +
                             kOverTail + "a b.jpg</a><br>";
    const std::string Open = "<td align=\"center\" valign=\"top\"><font size=\"2\">";
    const std::string Close = "</font><p><br></p></td>";
    // Parts appear in the order name link, date, size, each ending in <br>, with " kB" added to
    // the size; with no parts the cell keeps only its frame.
    const Case Cases[] = {
        {"all", true, true, true, Open + Link + "01.02.2001<br>57 kB<br>" + Close},
        {"name only", true, false, false, Open + Link + Close},
        {"date only", false, true, false, Open + "01.02.2001<br>" + Close},
        {"size only", false, false, true, Open + "57 kB<br>" + Close},
        {"none", false, false, false, Open + Close},
    };
    for (const Case& C : Cases) {
        AlbumSettings.ShowFileName = C.Name;
        AlbumSettings.ShowFileTime = C.Time;
        AlbumSettings.ShowFileSize = C.Size;
        EXPECT_EQ(
            MakeCaptionCell("/pics/lvdata/a b.html", "/pics/a b.jpg", "57", "01.02.2001", "/pics/"),
            C.Expected)
            << C.What;
    }
}

TEST_F(PageRoutines, CaptionNameIsCutAndLosesItsExtensionOnlyInTheVisibleText) {
    struct Case {
        std::string FileName;
        int MaxLen;
        bool Ext;
        std::string Url, Status, Visible;
    };
    // The visible name is cut to NameMaxLen characters, three of them given to "..." when the
    // limit exceeds three. So 14 keeps 11 characters plus dots, 4 keeps one, and 3 or less cuts
    // with no dots. With the extension off it is removed first, so ".png" shows nothing, while the
    // URL and status keep the whole name.
    const Case Cases[] = {
        {"DSC_0001_holiday.jpg", 14, true, "DSC_0001_holiday.jpg", "DSC_0001_holiday.jpg",
         "DSC_0001_ho..."},
        {"DSC_0001_holiday.jpg", 4, true, "DSC_0001_holiday.jpg", "DSC_0001_holiday.jpg", "D..."},
        {"DSC_0001_holiday.jpg", 3, true, "DSC_0001_holiday.jpg", "DSC_0001_holiday.jpg", "DSC"},
        {"DSC_0001_holiday.jpg", 0, true, "DSC_0001_holiday.jpg", "DSC_0001_holiday.jpg", ""},
        {"DSC_0001_hol.jpg", 16, true, "DSC_0001_hol.jpg", "DSC_0001_hol.jpg", "DSC_0001_hol.jpg"},
        {"exactly14b.jpg", 14, true, "exactly14b.jpg", "exactly14b.jpg", "exactly14b.jpg"},
        {"holiday.2001.jpg", 14, false, "holiday.2001.jpg", "holiday.2001.jpg", "holiday.2001"},
        {"README", 14, false, "README", "README", "README"},
        {".png", 14, false, ".png", ".png", ""},
        {"it's.jpg", 14, true, "it%27s.jpg", "it\xC2\xB4s.jpg", "it's.jpg"},
        // Lengths count characters: five "å" cut to four give one "å" and "...".
        {"\xC3\xA5\xC3\xA5\xC3\xA5\xC3\xA5\xC3\xA5.jpg", 4, false,
         "%C3%A5%C3%A5%C3%A5%C3%A5%C3%A5.jpg", "\xC3\xA5\xC3\xA5\xC3\xA5\xC3\xA5\xC3\xA5.jpg",
         "\xC3\xA5..."},
        {"\xC3\xA5\xC3\xA5\xC3\xA5\xC3\xA5.jpg", 3, false, "%C3%A5%C3%A5%C3%A5%C3%A5.jpg",
         "\xC3\xA5\xC3\xA5\xC3\xA5\xC3\xA5.jpg", "\xC3\xA5\xC3\xA5\xC3\xA5"},
        // A byte that is not UTF-8 (a Linux name may hold one) counts as one character.
        {"\x80\x80\x80\x80\x80x.jpg", 4, true, "%80%80%80%80%80x.jpg", "\x80\x80\x80\x80\x80x.jpg",
         "\x80..."},
        {"\xC3\x80\x80\x80x.jpg", 3, false, "%C3%80%80%80x.jpg", "\xC3\x80\x80\x80x.jpg",
         "\xC3\x80\x80\x80"},
        // The safe form is applied after the cut, never inside an entity.
        {"a<b>c.jpg", 6, true, "a%3Cb%3Ec.jpg", "a&lt;b&gt;c.jpg", "a&lt;b..."},
    };
    // With time and size off the link stands alone in the cell, so each case fixes the whole
    // string.
    AlbumSettings.ShowFileTime = false;
    AlbumSettings.ShowFileSize = false;
    for (const Case& C : Cases) {
        AlbumSettings.NameMaxLen = C.MaxLen;
        AlbumSettings.ShowFileExtension = C.Ext;
        EXPECT_EQ(MakeCaptionCell(C.FileName, "/pics/" + C.FileName, "1", "d", "/pics/"),
                  "<td align=\"center\" valign=\"top\"><font size=\"2\"><a href =\"" + C.Url +
                      "\" OnMouseOver=\"this.className='over'; window.status='" + C.Status +
                      kOverTail + C.Visible + "</a><br></font><p><br></p></td>")
            << C.FileName << " / " << C.MaxLen;
    }
}

TEST_F(PageRoutines, SaveListEndsEveryLineWithCrLfAndRaisesWhenItCannotCreate) {
    TempDir T;
    // Each line, empty ones included, ends in CRLF, and an empty list leaves an empty file.
    SaveList(T / "p.html", {"<html>", "", "</html>"});
    EXPECT_EQ(ReadTestFile(T / "p.html"), "<html>\r\n\r\n</html>\r\n");
    SaveList(T / "p.html", {});
    EXPECT_EQ(ReadTestFile(T / "p.html"), "");
    WriteTestFile(T / "file", "");
    try {
        // A plain file in place of a folder makes the create fail, and the message carries the
        // full path.
        SaveList(T / "file/p.html", {"x"});
        FAIL() << "no error";
    } catch (const EFCreateError& E) {
        EXPECT_EQ(E.Message(), "Cannot create file " + T / "file/p.html");
    }
}

TEST_F(PageRoutines, FooterBlockOnlyWithFooterTextAndFontClosed) {
    TLines Lines;
    // With no footer text only the closing tags are written.
    WriteIndexFooter(Lines);
    EXPECT_EQ(Lines, (TLines{"</body>", "</html>"}));
    AlbumSettings.AlbumFooter = "(c) <b>me</b>";
    AlbumSettings.Font = "Verdana, Arial";
    AlbumSettings.FontSize = "3";
    Lines.clear();
    // Footer text is wrapped in paragraph, font size and center tags, and one more </font> follows
    // the block before </body>, here with Font set.
    WriteIndexFooter(Lines);
    EXPECT_EQ(Lines, (TLines{"<p>", "<font size=\"3\">", "<center>", "<br>", "(c) <b>me</b>",
                             "</center>", "</font>", "</p>", "</font>", "</body>", "</html>"}));
}

} // namespace
