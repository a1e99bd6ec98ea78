// The generation run: its steps, messages, page names, repeated runs, cancellation,
// errors that pass out, and the links of a finished album.
#include "FileAttrs.h"
#include "GenerateFixture.h"

#include "Exceptions.h"
#include "FolderSwap.h"
#include "SampleData.h"
#include "TestPictures.h"
#include "Thumbnails.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs at static initialization, before any test, so the upper-case mapping of names follows the
// user's locale in this file too; the value only records whether setlocale succeeded.
const bool kLocaleSet = std::setlocale(LC_ALL, "") != nullptr;

using gentest::GenerateTest;
namespace fs = std::filesystem;

// Pads numbers below 10 with one zero, so ("p", 7) gives "p07.jpg" and ("p", 13) gives "p13.jpg";
// with SortKind 1 (by name) pictures up to 99 then sort in numeric order.
std::string Numbered(const std::string& Prefix, int I, const std::string& Ext = ".jpg") {
    return Prefix + (I < 10 ? "0" : "") + std::to_string(I) + Ext;
}

// The names of the files directly in Folder.
std::set<std::string> FilesIn(const std::string& Folder) {
    std::set<std::string> Names;
    // Only the top level is read and only regular files are kept, so the "lvdata" sub-folder never
    // shows among the picture folder's files.
    for (const auto& E : fs::directory_iterator(Folder)) {
        if (E.is_regular_file()) {
            Names.insert(E.path().filename().string());
        }
    }
    return Names;
}

// The quoted values of every href, src and background attribute (blanks allowed around
// "=") and of the refresh line's url.
std::vector<std::string> LinkTargets(const std::string& Text) {
    // Results come grouped by key (every href first, then src, background and ";url"), not in page
    // order; callers only count or check each one.
    std::vector<std::string> Urls;
    for (const std::string Key : {"href", "src", "background", ";url"}) {
        // Searching again from P + 1 finds every occurrence, including a key that is only part of
        // a longer word; such hits are dropped below unless "=" and a quote follow.
        for (auto P = Text.find(Key); P != std::string::npos; P = Text.find(Key, P + 1)) {
            std::size_t Q = P + Key.size();
            while (Q < Text.size() && Text[Q] == ' ') {
                ++Q;
            }
            // A key not followed by "=" after blanks is plain text, e.g. "href" inside a caption,
            // and is skipped.
            if (Q >= Text.size() || Text[Q] != '=') {
                continue;
            }
            ++Q;
            while (Q < Text.size() && Text[Q] == ' ') {
                ++Q;
            }
            // Only double-quoted values count: `src = "a.jpg"` yields a.jpg, while an unquoted
            // value is skipped.
            if (Q >= Text.size() || Text[Q] != '"') {
                continue;
            }
            const auto Close = Text.find('"', Q + 1);
            Urls.push_back(Text.substr(Q + 1, Close - Q - 1));
        }
    }
    return Urls;
}

class GenerateRun : public GenerateTest {
protected:
    void AddPictures(int Count) {
        for (int I = 1; I <= Count; ++I) {
            AddPicture(Numbered("p", I));
        }
    }
    void AddBackgrounds() {
        // The assets live outside the picture folder and hold short known texts, so a copy in the
        // thumbnail folder can be recognised by its content.
        WriteTestFile(T / "assets/bg.jpg", "background");
        WriteTestFile(T / "assets/sound.mid", "sound");
        AlbumSettings.BgImage = T / "assets/bg.jpg";
        AlbumSettings.BgSound = T / "assets/sound.mid";
    }
    // Sets Cancelled when the status text Text is shown (the click is handled in the
    // pump of that display operation).
    void CancelAt(const std::string& Text) {
        // Text is captured by value; each pump compares the latest status text, so Cancelled is
        // set during the display step of that text and the run notices it afterwards.
        Host.OnPump = [this, Text] {
            if (Label.Last() == Text) {
                Cancelled = true;
            }
        };
    }
    // Counts overlapping matches too, since each search restarts one byte after the last match.
    int Count(const std::string& Haystack, const std::string& Needle) {
        int N = 0;
        for (auto P = Haystack.find(Needle); P != std::string::npos;
             P = Haystack.find(Needle, P + 1)) {
            ++N;
        }
        return N;
    }
};

TEST_F(GenerateRun, MissingFolderLogsAndEndsWithDone) {
    // The folder does not exist, so the run fails at its first step.
    AlbumSettings.AlbumDirectory = T / "missing";
    FirstPageName = "old.html";
    Generate();
    // The failing step is logged, but only "Done." is shown and no "Initializing...".
    EXPECT_EQ(GetErrorLog(), "Error in: generate.setcurrentdir (src_directory) \r");
    EXPECT_EQ(Label.Texts, (std::vector<std::string>{"Done."}));
    // FirstPageName is cleared even though it held a name from before the run.
    EXPECT_EQ(FirstPageName, "");
    // Both settings come back as full paths with a final "/", even when the run failed, and the
    // missing folder is not created.
    EXPECT_EQ(AlbumSettings.AlbumDirectory, T / "missing/");
    EXPECT_EQ(AlbumSettings.ThumbDirectory, T / "missing/lvdata/");
    EXPECT_FALSE(TestPathExists(T / "missing"));
}

TEST_F(GenerateRun, FolderWithoutPicturesCreatesNothing) {
    WriteTestFile(Pics + "notes.txt", "");
    // A folder with a picture extension is not taken as a picture, so nothing qualifies.
    fs::create_directory(Pics + "folder.jpg"); // a folder does not count as a picture
    Generate();
    EXPECT_EQ(GetErrorLog(), "Selected directory does not contain supported image files !\r");
    EXPECT_EQ(Label.Texts, (std::vector<std::string>{"Initializing...", "Done."}));
    EXPECT_FALSE(TestPathExists(Thumbs));
    EXPECT_EQ(FirstPageName, "");
    // The current directory stays on the picture folder; its path has no final "/", so one is
    // added before comparing.
    EXPECT_EQ(fs::current_path().string() + "/", Pics); // left as the current directory
}

// What an earlier run logged is gone when the next run starts, whether that run logs
// nothing or a message of its own.
TEST_F(GenerateRun, ARunStartsWithAnEmptyErrorLog) {
    AddPictures(1);
    AddError("left by an earlier run");
    Generate();
    EXPECT_EQ(GetErrorLog(), "");

    // The run clears the log when it starts, so the earlier message must not survive into the
    // second run.
    AddError("left by an earlier run");
    AlbumSettings.AlbumDirectory = T / "missing";
    // The first run replaced ThumbDirectory with a full path (see the missing-folder test), so the
    // bare name is set again.
    AlbumSettings.ThumbDirectory = "lvdata";
    Generate();
    EXPECT_EQ(GetErrorLog(), "Error in: generate.setcurrentdir (src_directory) \r");
}

TEST_F(GenerateRun, StatusTextsOfACompleteRunInOrder) {
    AddPictures(13);
    AddBackgrounds();
    // Cleaning is on so that the cleaning step shows up between initializing and the copies.
    AlbumSettings.EraseExistingFiles = true;
    Generate();
    std::vector<std::string> Expected = {
        "Initializing...",
        "Cleaning thumbnail directory (this may take a while)...",
        "Done.",
        "Copying: bg.jpg",
        "Done.",
        "Copying: sound.mid",
        "Done.",
        "Reading and analyzing files...",
        "Initializing...",
        "Creating unique thumbnail file names 1/13",
        "Done.",
        "Initializing...",
        "Creating unique HTML file names 1/13",
        "Done.",
        "Sorting files...",
        "Done.",
        "Initializing...",
    };
    // One "Processing" text per picture, numbered from 1, after the list has been read, named and
    // sorted.
    for (int I = 1; I <= 13; ++I) {
        Expected.push_back("Processing: " + std::to_string(I) + "/13");
    }
    Expected.push_back("Done.");
    EXPECT_EQ(Label.Texts, Expected);
    // The bar ends full: its maximum and its position are both the picture count.
    EXPECT_EQ(Bar.Max(), 13);
    EXPECT_EQ(Bar.Position(), 13);
    EXPECT_EQ(GetErrorLog(), "");
    EXPECT_EQ(GetItemCount(), 0); // the list is released at the end
}

TEST_F(GenerateRun, PageNamesFollowTheAlbumFileName) {
    struct Case {
        std::string AlbumFile;
        int Pictures;
        std::set<std::string> Pages;
        std::string First;
    };
    // With the default settings a page holds six thumbnails: 6 pictures give one page, 7 give two
    // and 13 give three. One page keeps the album file name unchanged; several pages get a
    // three-digit number before the extension and always end in ".html", even for ".htm" or a name
    // without extension.
    const Case Cases[] = {
        {"index.html", 6, {"index.html"}, "index.html"}, // exactly one page full
        {"index.html", 7, {"index001.html", "index002.html"}, "index001.html"},
        {"photos.htm", 3, {"photos.htm"}, "photos.htm"},
        {"photos.htm", 7, {"photos001.html", "photos002.html"}, "photos001.html"},
        {"gallery", 2, {"gallery"}, "gallery"},
        {"gallery",
         13,
         {"gallery001.html", "gallery002.html", "gallery003.html"},
         "gallery001.html"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.AlbumFile + " " + std::to_string(C.Pictures));
        // A fresh folder per case, so pages of earlier cases do not count.
        TempDir D;
        Pics = D.Folder();
        AddPictures(C.Pictures);
        ResetAlbumSettings();
        Configure();
        AlbumSettings.AlbumFileName = C.AlbumFile;
        // An empty substitute means no thumbnail is made from it, which keeps each case short.
        AlbumSettings.EmptyThumbnail = ""; // no thumbnails needed here
        Generate();
        std::set<std::string> Pages;
        for (const std::string& F : FilesIn(Pics)) {
            if (F.size() < 4 || F.substr(F.size() - 4) != ".jpg") {
                Pages.insert(F);
            }
        }
        EXPECT_EQ(Pages, C.Pages);
        EXPECT_EQ(FirstPageName, C.First);
    }
}

TEST_F(GenerateRun, PageNumbersHaveAtLeastThreeDigits) {
    for (int I = 0; I < 1000; ++I) {
        // Names q10000 to q10999 sort by name in creation order, and 10 bytes per picture keep
        // 1000 files small.
        AddPicture("q" + std::to_string(10000 + I) + ".jpg", 10);
    }
    // One thumbnail per page gives 1000 pages, enough to need a fourth digit.
    AlbumSettings.ThumbsPerRow = 1;
    AlbumSettings.ThumbRowsPerFile = 1;
    AlbumSettings.EmptyThumbnail = ""; // no thumbnails needed here
    Generate();
    std::set<std::string> Pages;
    for (const std::string& F : FilesIn(Pics)) {
        if (F.rfind("index", 0) == 0) {
            Pages.insert(F);
        }
    }
    EXPECT_EQ(Pages.size(), 1000u);
    for (const char* Name : {"index001.html", "index009.html", "index010.html", "index099.html",
                             "index100.html", "index999.html", "index1000.html"}) {
        // The number is padded to three digits but grows past them: the 1000th page is
        // index1000.html, not index000.html.
        EXPECT_EQ(Pages.count(Name), 1u) << Name;
    }
    // Each page holds the picture of its number, and links to its neighbours.
    const std::string P10 = ReadTestFile(Pics + "index010.html");
    // Page 10 holds the tenth picture in name order, q10000 + 9 = q10009.
    EXPECT_NE(P10.find("q10009.jpg"), std::string::npos);
    EXPECT_NE(P10.find(R"(<a href="index009.html")"), std::string::npos);
    EXPECT_NE(P10.find(R"(<a href="index011.html")"), std::string::npos);
    const std::string P1000 = ReadTestFile(Pics + "index1000.html");
    EXPECT_NE(P1000.find(R"(<a href="index999.html")"), std::string::npos);
}

TEST_F(GenerateRun, CountsBelowOneAreTakenAsOne) {
    AddPictures(2);
    // Zero and -3 are both taken as 1, so each of the two pictures gets a page of its own.
    AlbumSettings.ThumbsPerRow = 0;
    AlbumSettings.ThumbRowsPerFile = -3;
    AlbumSettings.EmptyThumbnail = "";
    Generate();
    EXPECT_EQ(FilesIn(Pics),
              (std::set<std::string>{"p01.jpg", "p02.jpg", "index001.html", "index002.html"}));
}

TEST_F(GenerateRun, SecondRunWithoutCleaningNumbersItsNewFiles) {
    AddPicture("x.jpg");
    AddBackgrounds();
    AlbumSettings.GenerateHTMLImages = true;
    Generate();
    ASSERT_EQ(GetErrorLog(), "");
    // With GenerateHTMLImages on, each picture also gets its own page in the thumbnail folder.
    EXPECT_EQ(FilesIn(Thumbs), (std::set<std::string>{"bg.jpg", "sound.mid", "x.jpg", "x.html"}));

    // The first run left full paths in the folder settings and the copied paths in BgImage and
    // BgSound, so both are set up again.
    Configure();
    AddBackgrounds();
    Generate();
    EXPECT_EQ(GetErrorLog(), "");
    // Without cleaning, every name already taken gets " (1)" before its extension, and the old
    // files stay.
    EXPECT_EQ(FilesIn(Thumbs),
              (std::set<std::string>{"bg.jpg", "sound.mid", "x.jpg", "x.html", "bg (1).jpg",
                                     "sound (1).mid", "x (1).jpg", "x (1).html"}));
    // The background settings now point at the new copies in the thumbnail folder.
    EXPECT_EQ(AlbumSettings.BgImage, Thumbs + "bg (1).jpg");
    EXPECT_EQ(AlbumSettings.BgSound, Thumbs + "sound (1).mid");
    const std::string Index = ReadTestFile(Pics + "index.html"); // written over
    // Link targets are percent-encoded: "bg (1).jpg" becomes "bg%20%281%29.jpg".
    EXPECT_NE(Index.find(R"(<body background="lvdata/bg%20%281%29.jpg")"), std::string::npos);
    EXPECT_NE(Index.find(R"(<a href="lvdata/x%20%281%29.html")"), std::string::npos);
    EXPECT_NE(Index.find(R"(<img src="lvdata/x%20%281%29.jpg")"), std::string::npos);
    const std::string Picture = ReadTestFile(Thumbs + "x (1).html");
    // Pages in the thumbnail folder link to their neighbours there without a folder prefix.
    EXPECT_NE(Picture.find(R"(<body background="bg%20%281%29.jpg")"), std::string::npos);
    EXPECT_NE(Picture.find(R"(<bgsound src="sound%20%281%29.mid">)"), std::string::npos);
}

// A folder given through a link or as a relative path is taken as the listing writes it,
// so that the thumbnails of the first run count as taken in the second.
TEST_F(GenerateRun, FolderGivenThroughALinkOrRelativelyStillSeesItsThumbnails) {
    AddPicture("x.jpg");
    // The link leads to the picture folder; "." names the same folder once it is the current
    // directory.
    fs::create_directory_symlink(Pics, T / "link");
    for (const std::string& Given : {T / "link", std::string(".")}) {
        SCOPED_TRACE(Given);
        ::chdir(Pics.c_str());
        // Each way of naming the folder starts without a thumbnail folder, so the two runs below
        // meet only each other's files.
        fs::remove_all(Thumbs);
        for (int Run = 0; Run < 2; ++Run) {
            Configure();
            AlbumSettings.AlbumDirectory = Given;
            Generate();
            // Both runs turn the given name into the real folder path with a final "/".
            EXPECT_EQ(AlbumSettings.AlbumDirectory, Pics);
            EXPECT_EQ(AlbumSettings.ThumbDirectory, Thumbs);
        }
        // The second run found x.jpg taken and wrote x (1).jpg, which shows it saw the first run's
        // thumbnail.
        EXPECT_EQ(FilesIn(Thumbs), (std::set<std::string>{"x.jpg", "x (1).jpg"}));
    }
}

TEST_F(GenerateRun, CleaningFirstLetsTheBackgroundKeepItsNameOverAPictureOfThatName) {
    // The thumbnail of bg.png would be named bg.jpg, the same as the copied background.
    AddPicture("bg.png");
    AddPicture("a.jpg");
    AddBackgrounds();
    AlbumSettings.EraseExistingFiles = true;
    for (int Run = 0; Run < 2; ++Run) {
        SCOPED_TRACE(Run);
        Configure();
        // BgImage is reset each run because the run replaces it with the copy's path; without a
        // sound only the picture is copied.
        AlbumSettings.BgImage = T / "assets/bg.jpg";
        AlbumSettings.BgSound = "";
        Generate();
        EXPECT_EQ(GetErrorLog(), "");
        // Cleaning runs before the copy, so the background gets bg.jpg and the picture's thumbnail
        // gets bg (1).jpg again in the second run, instead of names piling up.
        EXPECT_EQ(FilesIn(Thumbs), (std::set<std::string>{"bg.jpg", "bg (1).jpg", "a.jpg"}));
        EXPECT_EQ(ReadTestFile(Thumbs + "bg.jpg"), "background");
        EXPECT_NE(ReadTestFile(Pics + "index.html").find(R"(<img src="lvdata/bg%20%281%29.jpg")"),
                  std::string::npos);
    }
}

TEST_F(GenerateRun, ThumbnailFolderNotCompletelyCleanedIsLoggedAndTheRunGoesOn) {
    AddPicture("a.jpg");
    fs::create_directory(Thumbs);
    WriteTestFile(Thumbs + "locked.jpg", "");
    // A read-only file is left in the folder that cleaning is expected to leave behind.
    ASSERT_TRUE(FileSetAttr(Thumbs + "locked.jpg", faReadOnly));
    AlbumSettings.EraseExistingFiles = true;
    Generate();
    EXPECT_EQ(GetErrorLog(), "Thumbnail directory was not completely cleaned up.\r");
    EXPECT_TRUE(TestPathExists(Pics + "index.html"));
    EXPECT_TRUE(TestPathExists(Thumbs + "a.jpg"));
}

TEST_F(GenerateRun, CancelWhileTheBackgroundPictureIsCopied) {
    struct Case {
        int Pictures;
        std::string First;
    };
    // 13 pictures need several pages and name their first one index001.html; 3 fit on one page
    // named index.html.
    for (const Case& C : {Case{13, "index001.html"}, Case{3, "index.html"}}) {
        SCOPED_TRACE(C.Pictures);
        TempDir D;
        Pics = D.Folder();
        Thumbs = Pics + "lvdata/";
        AddPictures(C.Pictures);
        ResetAlbumSettings();
        Configure();
        AddBackgrounds();
        // SetUp ran only once for all cases, so the flag and the recorded texts are reset here.
        Cancelled = false;
        Label.Texts.clear();
        CancelAt("Copying: bg.jpg");
        Generate();
        EXPECT_EQ(GetErrorLog(), "");
        // Cancelling while the background is copied keeps that copy but skips the sound and every
        // thumbnail.
        EXPECT_EQ(FilesIn(Thumbs), (std::set<std::string>{"bg.jpg"})); // no sound, no thumbnail
        // BgSound keeps its original path because the sound was never copied.
        EXPECT_EQ(AlbumSettings.BgSound, T / "assets/sound.mid");
        EXPECT_EQ(FilesIn(Pics).count(C.First), 0u); // no page written
        // No page was written, yet FirstPageName is set, because the list was still read and
        // named.
        EXPECT_EQ(FirstPageName, C.First);
        // The list was still built and named.
        EXPECT_NE(std::find(Label.Texts.begin(), Label.Texts.end(), "Sorting files..."),
                  Label.Texts.end());
        EXPECT_EQ(Label.Last(), "Done.");
    }
}

TEST_F(GenerateRun, CancelDuringPageTwoOfThree) {
    AddPictures(13);
    // Six per page put p07 to p12 on page 2; "8/13" is shown for p08, so p07 is the last picture
    // processed.
    CancelAt("Processing: 8/13"); // the second picture of page 2
    Generate();
    EXPECT_EQ(GetErrorLog(), "");
    EXPECT_TRUE(TestPathExists(Pics + "index001.html"));
    EXPECT_FALSE(TestPathExists(Pics + "index003.html"));
    const std::string Page2 = ReadTestFile(Pics + "index002.html");
    // Only p07 got an image cell, while the page still has six top-aligned cells.
    EXPECT_EQ(Count(Page2, R"(<td align="center" valign="center")"), 1); // p07 only
    EXPECT_EQ(Count(Page2, R"(<td align="center" valign="top")"), 6);    // every caption
    EXPECT_EQ(Count(Page2, "<img "), 1);
    // The cancelled page is still closed; the last 18 bytes are the two closing tags with CRLF
    // endings.
    EXPECT_EQ(Page2.substr(Page2.size() - 18), "</body>\r\n</html>\r\n");
    EXPECT_TRUE(TestPathExists(Thumbs + "p07.jpg"));
    EXPECT_FALSE(TestPathExists(Thumbs + "p08.jpg"));
    EXPECT_EQ(Label.Last(), "Done.");
    EXPECT_EQ(FirstPageName, "index001.html");
}

TEST_F(GenerateRun, CancelBeforeTheSecondPictureOfARowEndsThePageAfterThatRow) {
    AddPictures(13);
    AlbumSettings.ThumbsPerRow = 3;
    // Three thumbnails per row and two rows per page; cancelling at picture 2 stops inside the
    // first row.
    AlbumSettings.ThumbRowsPerFile = 2;
    CancelAt("Processing: 2/13");
    Generate();
    EXPECT_FALSE(TestPathExists(Pics + "index002.html"));
    // The first row, whole, and the page closed after it.
    EXPECT_TRUE(SameAsGolden(Pics + "index001.html", "cancel-after-first-row-index001.html"));
}

TEST_F(GenerateRun, PicturesGoneBeforeListingGiveNoPageAndNoMessage) {
    AddPictures(2);
    // The pictures vanish after they were found but before they are read, so the listing sees
    // none.
    Host.OnPump = [this] {
        if (Label.Last() == "Reading and analyzing files...") {
            fs::remove(Pics + "p01.jpg");
            fs::remove(Pics + "p02.jpg");
        }
    };
    FirstPageName = "old.html";
    Generate();
    // Unlike the folder without pictures, this case logs nothing, and FirstPageName is cleared.
    EXPECT_EQ(GetErrorLog(), "");
    EXPECT_EQ(FirstPageName, "");
    EXPECT_FALSE(TestPathExists(Pics + "index.html"));
    EXPECT_EQ(Label.Last(), "Done.");
}

TEST_F(GenerateRun, AnIndexPageThatCannotBeWrittenEndsTheRunWithItsError) {
    AddPictures(3);
    WriteTestFile(Pics + "index.html", "old");
    // The existing page is made read-only so that creating index.html fails.
    ASSERT_TRUE(FileSetAttr(Pics + "index.html", faReadOnly));
    FirstPageName = "previous.html";
    // The error leaves Generate as an exception instead of being logged.
    try {
        Generate();
        FAIL() << "no error";
    } catch (const EFCreateError& E) {
        EXPECT_EQ(E.Message(), "Cannot create file index.html");
    }
    EXPECT_EQ(ReadTestFile(Pics + "index.html"), "old");
    // The steps after the pages are skipped: FirstPageName, the "Done." text and the release of
    // the list (left to TearDown's FreeItems).
    EXPECT_EQ(FirstPageName, "previous.html");       // the end steps did not run
    EXPECT_EQ(Label.Last(), "Processing: 3/3");      // no "Done."
    EXPECT_EQ(GetItemCount(), 3);                    // the list stays held
    EXPECT_TRUE(TestPathExists(Thumbs + "p03.jpg")); // what was written stays
    // The folder setting had already been turned into a full path before the error.
    EXPECT_EQ(AlbumSettings.AlbumDirectory, Pics);
}

TEST_F(GenerateRun, PictureThatGivesAnEmptyThumbnailGetsTheSubstitute) {
    // A 1000 x 1 BMP fits to 100 x 0: the thumbnail maker leaves an empty file.
    WriteTestBmp24(Pics + "wide.bmp", 1000, 1, [](int, int) { return TestRgb{0x80, 0x80, 0x80}; });
    // The thumbnail of wide.bmp is written as wide.jpg.
    Generate();
    EXPECT_GT(fs::file_size(Thumbs + "wide.jpg"), 0u);
    // The very thumbnail of the substitute picture, not just some file.
    ASSERT_TRUE(CreateThumbnail(gentest::Substitute(), T / "substitute.jpg",
                                AlbumSettings.ThumbGeometryW, AlbumSettings.ThumbGeometryH));
    EXPECT_EQ(ReadTestFile(Thumbs + "wide.jpg"), ReadTestFile(T / "substitute.jpg"));
}

// Every href, src and background of every page names an existing file (and an existing
// row anchor where it has one).
TEST_F(GenerateRun, EveryLinkOfAFinishedAlbumResolves) {
    // A picture that decodes, next to names with an apostrophe, a UTF-8 letter, "&", "%" and a
    // blank, so the links' encoding is exercised.
    const std::string Real = SampleData("pngsuite/basn2c08.png");
    fs::copy_file(Real, Pics + "real one.png");
    AddPicture("it's.jpg");
    AddPicture("\xC3\xA5 & %.bmp");
    AddPictures(9);
    AddBackgrounds();
    TAlbumSettings& S = AlbumSettings;
    S.GenerateHTMLImages = true;
    S.SlideShow = true;
    // 12 pictures at 2 x 2 per page give three index pages.
    S.ThumbsPerRow = 2;
    S.ThumbRowsPerFile = 2;
    S.SortKind = 1;
    Generate();
    ASSERT_EQ(GetErrorLog(), "");

    // Reverses percent-encoding, e.g. "x%20%281%29.jpg" gives "x (1).jpg"; other bytes pass
    // through.
    const auto Decode = [](const std::string& U) {
        std::string S;
        for (std::size_t I = 0; I < U.size(); ++I) {
            if (U[I] == '%' && I + 2 < U.size()) {
                S += static_cast<char>(std::stoi(U.substr(I + 1, 2), nullptr, 16));
                I += 2;
            } else {
                S += U[I];
            }
        }
        return S;
    };
    int Pages = 0;
    int Links = 0;
    // Index pages are in the picture folder and picture pages in the thumbnail folder; each link
    // is resolved against its own page's folder.
    for (const std::string& Folder : {Pics, Thumbs}) {
        for (const std::string& F : FilesIn(Folder)) {
            // ".htm" also matches ".html", so every page of either kind is checked.
            if (F.find(".htm") == std::string::npos) {
                continue;
            }
            ++Pages;
            const std::string Text = ReadTestFile(Folder + F);
            const std::vector<std::string> Urls = LinkTargets(Text);
            for (const std::string& Url : Urls) {
                ++Links;
                // Whatever follows "#" is a row anchor, and the file it points into must contain a
                // row with that id.
                const auto Hash = Url.find('#');
                const std::string Target = Folder + Decode(Url.substr(0, Hash));
                EXPECT_TRUE(fs::is_regular_file(Target)) << F << ": " << Url;
                if (Hash != std::string::npos && fs::is_regular_file(Target)) {
                    EXPECT_NE(ReadTestFile(Target).find("<tr id=\"" + Url.substr(Hash + 1) + "\">"),
                              std::string::npos)
                        << F << ": " << Url;
                }
            }
        }
    }
    EXPECT_EQ(Pages, 3 + 12); // index001..003 and one page per picture
    EXPECT_GT(Links, 100);
    // The real picture got a thumbnail of its own, unlike the stand-ins.
    EXPECT_NE(ReadTestFile(Thumbs + "real one.jpg"), ReadTestFile(Thumbs + "p01.jpg"));
}

} // namespace

// A neighbour who keeps exchanging the thumbnail folder with a link to a folder of theirs
// cannot make the run write there: what the run writes into the thumbnail folder goes
// into the folder it found when it began, or, when that was the link, nowhere.
TEST_F(GenerateRun, NothingIsWrittenWhereASwappedInLinkLeads) {
    AddPictures(4);
    MakeTestDir(Thumbs);
    MakeTestDir(T / "elsewhere");
    WriteTestFile(T / "elsewhere/keep.txt", "not the album's");
    // The link points at a folder outside the album; the neighbour exchanges it with the thumbnail
    // folder during the runs.
    ASSERT_EQ(::symlink((T / "elsewhere").c_str(), (Pics + "swap").c_str()), 0);
    // Counts the entries in the outside folder, which must remain only keep.txt.
    const auto Outside = [this] {
        return std::distance(std::filesystem::directory_iterator(T / "elsewhere"), {});
    };
    int Written = 0;
    int Refused = 0;
    {
        const TFolderSwapper Neighbour(Pics + "lvdata", Pics + "swap");
        for (int Run = 0; Run < 200; ++Run) {
            Configure();
            AlbumSettings.EraseExistingFiles = true;
            // Runs alternate with and without picture pages, so both kinds of writing meet a
            // swapped-in link.
            AlbumSettings.GenerateHTMLImages = Run % 2 == 0;
            try {
                Generate();
                ++Written;
            } catch (const Exception&) {
                ++Refused; // the picture page of a folder found as the link
            }
            // Checked after every run, so the first run that wrote outside is the one reported.
            ASSERT_EQ(Outside(), 1) << "run " << Run;
        }
        // At least one exchange must have happened, or the runs proved nothing.
        EXPECT_GT(Neighbour.Swaps(), 0);
    }
    // Some runs must finish, so refusing every run would not pass either.
    EXPECT_GT(Written, 0);
    EXPECT_EQ(ReadTestFile(T / "elsewhere/keep.txt"), "not the album's");
}
