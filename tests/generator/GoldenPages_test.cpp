// Whole albums generated from small fixture folders, compared byte for byte with the
// expected pages in golden/ (one file a page, line ends as written).
#include "GenerateFixture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <utility>

namespace {

const bool kLocaleSet = std::setlocale(LC_ALL, "") != nullptr;

using gentest::GenerateTest;

class GoldenPages : public GenerateTest {};

// One index page with every block, picture pages with slide show, a description of two
// lines, names with a blank and an apostrophe.
TEST_F(GoldenPages, OnePageWithPicturePagesAndEverything) {
    AddPicture("z.bmp", 100);
    AddPicture("a b.jpg", 2048);
    AddPicture("c'est.png", 1536);
    WriteTestFile(Pics + "imgdesc.dat", "a b.jpg|Line one<br>Line two<br>\r\n");
    WriteTestFile(T / "assets/bg.jpg", "background");
    WriteTestFile(T / "assets/sound.mid", "sound");
    TAlbumSettings& S = AlbumSettings;
    S.GenerateHTMLImages = true;
    S.SlideShow = true;
    S.SlideShowDelay = 5;
    S.PreviousText = "Prev";
    S.NextText = "Next";
    S.IndexText = "Index";
    S.AlbumName = "Trip";
    S.AlbumHeader = "Summer 2001";
    S.AlbumFooter = "Made by me";
    S.Font = "Arial";
    S.LinkColor = "#FF0000";
    S.VLinkColor = "#00FF00";
    S.TableBorder = "1";
    S.UseTableBgColor = true;
    S.TableBgColor = "#123456";
    S.BgImage = T / "assets/bg.jpg";
    S.BgSound = T / "assets/sound.mid";
    S.SortKind = 1;

    Generate();

    EXPECT_EQ(GetErrorLog(), "");
    EXPECT_EQ(FirstPageName, "index.html");
    EXPECT_EQ(S.BgImage, Thumbs + "bg.jpg");
    EXPECT_EQ(S.BgSound, Thumbs + "sound.mid");
    EXPECT_EQ(ReadTestFile(Thumbs + "bg.jpg"), "background");

    EXPECT_TRUE(SameAsGolden(Pics + "index.html", "everything-index.html"));
    // The three picture pages.
    const std::pair<std::string, std::string> Pages[] = {
        {"a b.html", "everything-a_b.html"},
        {"c'est.html", "everything-c_est.html"},
        {"z.html", "everything-z.html"},
    };
    for (const auto& [File, Golden] : Pages) {
        EXPECT_TRUE(SameAsGolden(Thumbs + File, Golden));
    }
}

// Thirteen pictures, six per row, one row per page: pages of 6, 6 and 1 with the
// navigation block, no title, heading or footer, captions with the date only, the table
// colour switched off.
TEST_F(GoldenPages, ThreeIndexPagesWithoutPicturePages) {
    for (int I = 1; I <= 13; ++I) {
        AddPicture((I < 10 ? "p0" : "p") + std::to_string(I) + ".jpg");
    }
    TAlbumSettings& S = AlbumSettings;
    S.AlbumName = "";
    S.AlbumHeader = "";
    S.AlbumFooter = "";
    S.ShowFileName = false;
    S.ShowFileSize = false;
    S.TableBgColor = "#FFFFFF";
    S.PreviousText = "&lt;&lt; back"; // settings texts go into the page unchanged
    S.NextText = "more &gt;&gt;";
    S.SortKind = 1;

    Generate();

    EXPECT_EQ(GetErrorLog(), "");
    EXPECT_EQ(FirstPageName, "index001.html");
    EXPECT_FALSE(TestPathExists(Pics + "index.html"));
    EXPECT_FALSE(TestPathExists(Pics + "index004.html"));
    EXPECT_TRUE(SameAsGolden(Pics + "index001.html", "three-index-pages-001.html"));
    EXPECT_TRUE(SameAsGolden(Pics + "index002.html", "three-index-pages-002.html"));
    EXPECT_TRUE(SameAsGolden(Pics + "index003.html", "three-index-pages-003.html"));
}

// One picture whose name holds "å", a blank and "<", ">": the safe form in texts and
// attributes, percent-encoding in URLs. Border 2 gives 104 x 104 cells, all captions off
// give no caption row, the slide show of a single picture refreshes to itself, and empty
// link texts still give the index link.
TEST_F(GoldenPages, SinglePictureAlbumWithSafeNameAndBorder) {
    const std::string Name = "\xC3\xA5 <b>.png";
    AddPicture(Name, 500);
    TAlbumSettings& S = AlbumSettings;
    S.AlbumFileName = "photos.htm";
    S.ThumbDirectory = "album";
    S.GenerateHTMLImages = true;
    S.SlideShow = true;
    S.ThumbnailBorder = "2";
    S.ShowFileName = false;
    S.ShowFileTime = false;
    S.ShowFileSize = false;

    Generate();

    EXPECT_EQ(GetErrorLog(), "");
    EXPECT_EQ(FirstPageName, "photos.htm");
    EXPECT_TRUE(SameAsGolden(Pics + "photos.htm", "single-picture-photos.htm"));
    EXPECT_TRUE(SameAsGolden(Pics + "album/\xC3\xA5 <b>.html", "single-picture-picture.html"));
}

TEST_F(GoldenPages, TwoRowsPerPageWithPicturePagesAcrossPages) {
    for (const char* Name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}) {
        AddPicture(Name);
    }
    TAlbumSettings& S = AlbumSettings;
    S.ThumbsPerRow = 2;
    S.ThumbRowsPerFile = 2;
    S.GenerateHTMLImages = true;
    S.AlbumName = "T";
    S.AlbumHeader = "H";
    S.HeaderSize = "h1";
    S.HeaderColor = "yellow";
    S.TextColor = "silver";
    S.BgColor = "navy";
    S.FontSize = "4";
    S.TableBorder = "3";
    S.PreviousText = "Back";
    S.NextText = "On";
    S.IndexText = "Up";
    S.ShowFileTime = false;

    Generate();

    EXPECT_EQ(GetErrorLog(), "");
    EXPECT_EQ(FirstPageName, "index001.html");
    EXPECT_TRUE(SameAsGolden(Pics + "index001.html", "two-rows-index001.html"));
    for (const std::string X : {"a", "c", "e"}) {
        EXPECT_TRUE(SameAsGolden(Thumbs + X + ".html", "two-rows-" + X + ".html"));
    }
}

// The caption's visible name in whole pages: cut to NameMaxLen, extension dropped.
TEST_F(GoldenPages, CaptionNamesInThePage) {
    struct Case {
        std::string File;
        int MaxLen;
        bool Ext;
        std::string Golden; // golden/caption-<Golden>.html; the visible name in the comment
    };
    const Case Cases[] = {
        {"DSC_0001_holiday.jpg", 14, true, "cut-to-14"},      // "DSC_0001_ho..."
        {"DSC_0001_holiday.jpg", 4, true, "cut-to-4"},        // "D..."
        {"DSC_0001_holiday.jpg", 3, true, "cut-to-3"},        // "DSC"
        {"DSC_0001_holiday.jpg", 0, true, "cut-to-0"},        // ""
        {"exactly14b.jpg", 14, true, "exactly-14"},           // "exactly14b.jpg"
        {"holiday.2001.jpg", 14, false, "without-extension"}, // "holiday.2001"
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.File + " " + std::to_string(C.MaxLen));
        TempDir D;
        Pics = D.Folder();
        AddPicture(C.File);
        ResetAlbumSettings();
        Configure();
        TAlbumSettings& S = AlbumSettings;
        S.AlbumName = "";
        S.AlbumHeader = "";
        S.ShowFileTime = false;
        S.ShowFileSize = false;
        S.NameMaxLen = C.MaxLen;
        S.ShowFileExtension = C.Ext;

        Generate();

        EXPECT_TRUE(SameAsGolden(Pics + "index.html", "caption-" + C.Golden + ".html"));
        FreeItems();
    }
}

} // namespace
