/*
 * Checks the album item list that LoadItems builds from a folder's pictures. Each item gets a
 * thumbnail name and a picture page name that clash neither with files already in the thumbnail
 * folder nor with each other, and the list is then sorted by the given kind. Progress goes to the
 * globally lent ProgressBar and ProgressLabel. The fixture lends a bar and a label that records
 * each text with the bar position at that moment, and takes both back after FreeItems.
 */
#include "AlbumItems.h"
#include "FileAttrs.h"

#include "ClientUI.h"
#include "FileSystem.h"
#include "TestFiles.h"
#include "TextUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs setlocale from the environment during static initialisation, before any test, so C library
// character handling follows the environment's locale in every test of this program.
const bool kLocaleSet = std::setlocale(LC_ALL, "") != nullptr;

struct StatusRecorder : IProgressLabel {
    const CProgressBarModel* Bar = nullptr;
    std::vector<std::pair<std::string, int>> Shown; // text and bar position at that moment
    // Each entry reads Bar->Position(), so Bar must be set before the first text arrives; SetUp
    // sets it.
    void SetText(const std::string& Text) override { Shown.emplace_back(Text, Bar->Position()); }
};

class AlbumItemsTest : public ::testing::Test {
protected:
    TempDir T;
    std::string Thumbs = T / "album/";
    CProgressBarModel Bar;
    StatusRecorder Label;

    void SetUp() override {
        MakeTestDir(Thumbs);
        Label.Bar = &Bar;
        ProgressBar = &Bar;
        ProgressLabel = &Label;
    }
    void TearDown() override {
        FreeItems();
        ProgressBar = nullptr;
        ProgressLabel = nullptr;
    }
    void Load(SortKind Kind = 0) { LoadItems(T.Folder(), Thumbs, Kind); }

    // Picture name (without folder) -> (thumbnail name, picture page name), both without
    // the thumbnail folder, which every item must carry in front.
    std::map<std::string, std::pair<std::string, std::string>> Names() const {
        std::map<std::string, std::pair<std::string, std::string>> Result;
        for (int I = 0; I < GetItemCount(); ++I) {
            const std::string Thumb = GetItemThumbName(I);
            const std::string Html = GetItemHtmlName(I);
            // rfind from position 0 is a starts-with test: every name must begin with the
            // thumbnail folder, trailing slash included.
            EXPECT_EQ(Thumb.rfind(Thumbs, 0), 0u) << Thumb;
            EXPECT_EQ(Html.rfind(Thumbs, 0), 0u) << Html;
            // Keying by the bare picture name makes the comparison independent of the sort order,
            // which only moves items around.
            Result[ExtractFileName(GetItemFileName(I))] = {Thumb.substr(Thumbs.size()),
                                                           Html.substr(Thumbs.size())};
        }
        return Result;
    }
};

TEST_F(AlbumItemsTest, NoListBeforeLoadingAndAfterFreeing) {
    EXPECT_EQ(GetItemCount(), 0);
    WriteTestFile(T / "a.jpg", "");
    Load();
    EXPECT_EQ(GetItemCount(), 1);
    FreeItems();
    EXPECT_EQ(GetItemCount(), 0);
}

TEST_F(AlbumItemsTest, UniqueNamesAvoidExistingFilesAndEachOther) {
    using NameMap = std::map<std::string, std::pair<std::string, std::string>>;
    struct Case {
        const char* What;
        std::vector<std::string> Pictures, InThumbFolder;
        SortKind Kind;
        NameMap Expected;
    };
    // Names are handed out in listing order and compared without case against the thumbnail
    // folder. For example, with a.jpg and a (1).jpg already there, a.bmp gets a (2).jpg while
    // a.html is still free.
    const Case Cases[] = {
        {"bmp is listed before jpg",
         {"a.jpg", "a.bmp"},
         {},
         2, // the sort afterwards does not change who got the plain name
         {{"a.bmp", {"a.jpg", "a.html"}}, {"a.jpg", {"a (1).jpg", "a (1).html"}}}},
        {"jpg is listed before jpeg",
         {"b.jpeg", "b.jpg"},
         {},
         1,
         {{"b.jpg", {"b.jpg", "b.html"}}, {"b.jpeg", {"b (1).jpg", "b (1).html"}}}},
        {"existing thumbnail, case ignored, picture's case kept",
         {"a.png"},
         {"A.JPG"},
         0,
         {{"a.png", {"a (1).jpg", "a.html"}}}},
        {"existing numbered thumbnails",
         {"a.bmp"},
         {"a.jpg", "a (1).jpg"},
         0,
         {{"a.bmp", {"a (2).jpg", "a.html"}}}},
        {"existing thumbnail and two clashing pictures",
         {"x.bmp", "x.png"},
         {"x.jpg"},
         0,
         {{"x.bmp", {"x (1).jpg", "x.html"}}, {"x.png", {"x (2).jpg", "x (1).html"}}}},
        {"pages have their own taken set",
         {"p.jpg", "q.png"},
         {"p.HTML", "q (1).html", "q.html", "other.jpeg"},
         0,
         {{"p.jpg", {"p.jpg", "p (1).html"}}, {"q.png", {"q.jpg", "q (2).html"}}}},
        {"accented letters compare without case",
         {"\xC3\xA5r.jpg"},
         {"\xC3\x85R.JPG"},
         0,
         {{"\xC3\xA5r.jpg", {"\xC3\xA5r (1).jpg", "\xC3\xA5r.html"}}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        TempDir D;
        const std::string DThumbs = D / "album/";
        MakeTestDir(DThumbs);
        for (const std::string& Name : C.Pictures) {
            WriteTestFile(D / Name, "");
        }
        for (const std::string& Name : C.InThumbFolder) {
            WriteTestFile(DThumbs + Name, "");
        }
        // Names() strips the fixture's Thumbs, so Thumbs must point at this case's folder.
        Thumbs = DThumbs;
        LoadItems(D.Folder(), DThumbs, C.Kind);
        EXPECT_EQ(Names(), C.Expected);
        FreeItems();
    }
}

TEST_F(AlbumItemsTest, ThumbnailFolderThatDoesNotExistListsAsEmpty) {
    WriteTestFile(T / "a.bmp", "");
    WriteTestFile(T / "a.png", "");
    Thumbs = T / "notyet/";
    Load();
    // The missing folder adds no taken names, but the two pictures still clash: one takes a.jpg
    // and a.png is numbered.
    EXPECT_EQ(Names().at("a.png").first, "a (1).jpg");
}

TEST_F(AlbumItemsTest, EveryItemStartsWithoutIndexPageAndIsSorted) {
    WriteTestFile(T / "b.jpg", "");
    WriteTestFile(T / "c.bmp", "");
    WriteTestFile(T / "a.png", "");
    // Sort kind 1 orders by file name here, so a.png, b.jpg and c.bmp come out in that order
    // whatever the listing gave.
    Load(1);
    ASSERT_EQ(GetItemCount(), 3);
    const std::vector<std::string> Order = {T / "a.png", T / "b.jpg", T / "c.bmp"};
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(GetItemFileName(I), Order[I]);
        EXPECT_EQ(GetItemIndexName(I), "not defined");
    }
    SetItemIndexName(1, "index.html");
    EXPECT_EQ(GetItemIndexName(1), "index.html");
}

TEST_F(AlbumItemsTest, StatusTextsOfTheNamingPassesEveryHundredthItem) {
    for (int I = 0; I < 250; ++I) {
        WriteTestFile(T / NumberedPictureName(I), "");
    }
    Load(1);
    // Each naming pass starts with InitProgress(250) and shows its text on items 1, 101 and 201,
    // when the bar reads 0, 100 and 200. The bar moves only together with the text, so it still
    // reads 200 at "Done." and through the sort.
    const std::vector<std::pair<std::string, int>> Expected = {
        {"Initializing...", 0},
        {"Creating unique thumbnail file names 1/250", 0},
        {"Creating unique thumbnail file names 101/250", 100},
        {"Creating unique thumbnail file names 201/250", 200},
        {"Done.", 200},
        {"Initializing...", 0},
        {"Creating unique HTML file names 1/250", 0},
        {"Creating unique HTML file names 101/250", 100},
        {"Creating unique HTML file names 201/250", 200},
        {"Done.", 200},
        {"Sorting files...", 200},
        {"Done.", 200},
    };
    EXPECT_EQ(Label.Shown, Expected);
    EXPECT_EQ(Bar.Max(), 250);
}

TEST_F(AlbumItemsTest, EmptyOrMissingFolderGivesNoItemsAndNoStatus) {
    Load();
    EXPECT_EQ(GetItemCount(), 0);
    LoadItems(T / "missing", Thumbs, 1);
    EXPECT_EQ(GetItemCount(), 0);
    // When there is nothing to list, neither call shows any status, not even "Initializing...".
    EXPECT_TRUE(Label.Shown.empty());
}

TEST_F(AlbumItemsTest, SizesInKilobytesRoundHalfToEven) {
    // Bytes are divided by 1024 with halves rounded to even: 512 is 0.5 and gives 0, 1536 is 1.5
    // and gives 2, 2560 is 2.5 and gives 2, and 3584 is 3.5 and gives 4.
    const std::vector<std::pair<int, std::string>> Cases = {
        {0, "0"},    {100, "0"},  {512, "0"},  {513, "1"},  {1000, "1"},
        {1024, "1"}, {1536, "2"}, {2560, "2"}, {3584, "4"}, {1024 * 1024, "1024"},
    };
    for (std::size_t I = 0; I < Cases.size(); ++I) {
        WriteTestFile(T / ("f" + std::to_string(I) + ".jpg"), std::string(Cases[I].first, 'x'));
    }
    Load(3); // by size
    ASSERT_EQ(GetItemCount(), static_cast<int>(Cases.size()));
    for (std::size_t I = 0; I < Cases.size(); ++I) {
        EXPECT_EQ(GetItemSizeKB(static_cast<int>(I)), Cases[I].second) << Cases[I].first;
    }
}

TEST_F(AlbumItemsTest, DateAndDescriptionOfAnItem) {
    WriteTestFile(T / "DSC01234.JPG", "x");
    // The description file holds name|text lines ending in CRLF; the picture name is matched
    // without case and the line end is dropped.
    WriteTestFile(T / "imgdesc.dat", "dsc01234.jpg|Line one<br>Line two<br>\r\n");
    // The fields packed at bits 25, 21 and 16 set the file's day, which the format set next shows
    // as the text expected below.
    ASSERT_TRUE(FileSetDate(T / "DSC01234.JPG", (21 << 25) | (2 << 21) | (1 << 16)));
    SetShortDateFormat("%d.%m.%Y");
    Load();
    ASSERT_EQ(GetItemCount(), 1);
    EXPECT_EQ(GetItemDate(0), "01.02.2001");
    EXPECT_EQ(GetItemDescription(0), "Line one<br>Line two<br>");
}

TEST_F(AlbumItemsTest, NeighbouringPicturePages) {
    for (const char* Name : {"a.jpg", "b.jpg", "c.jpg"}) {
        WriteTestFile(T / Name, "");
    }
    Load(1);
    // Neighbour names carry the thumbnail folder in front; the ends of the list get an empty
    // string.
    EXPECT_EQ(GetPrevHtmlName(0), "");
    EXPECT_EQ(GetNextHtmlName(0), Thumbs + "b.html");
    EXPECT_EQ(GetPrevHtmlName(2), Thumbs + "b.html");
    EXPECT_EQ(GetNextHtmlName(2), "");
}

TEST_F(AlbumItemsTest, NeighbouringIndexPagesForPagesOfSixItems) {
    for (int I = 0; I < 14; ++I) {
        WriteTestFile(T / ("p" + std::to_string(10 + I) + ".jpg"), "");
    }
    Load(1);
    ASSERT_EQ(GetItemCount(), 14);
    for (int I = 0; I < 14; ++I) {
        SetItemIndexName(I, "all.html");
    }
    for (int I = 0; I < 14; ++I) {
        EXPECT_EQ(GetPrevIndexName(I), "") << I;
        EXPECT_EQ(GetNextIndexName(I), "") << I;
    }
    const char* Pages[] = {"index001.html", "index002.html", "index003.html"};
    // Items 0 to 5 go on the first page, 6 to 11 on the second, and 12 and 13 on the third.
    for (int I = 0; I < 14; ++I) {
        SetItemIndexName(I, Pages[I / 6]);
    }
    for (int I = 0; I < 14; ++I) {
        SCOPED_TRACE(I);
        const int Page = I / 6;
        EXPECT_EQ(GetPrevIndexName(I), Page == 0 ? "" : Pages[Page - 1]);
        EXPECT_EQ(GetNextIndexName(I), Page == 2 ? "" : Pages[Page + 1]);
    }
    SetItemIndexName(0, "INDEX002.HTML"); // names compare with letter case
    // Item 0's name now differs from item 1's only in letter case, which still counts as a
    // different page, so item 1's index001.html becomes item 0's next page.
    EXPECT_EQ(GetNextIndexName(0), "index001.html");
}

} // namespace
