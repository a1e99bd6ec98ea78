// The programs as processes: complete runs, earlier albums, errors on standard error and
// special files. Starts without a screen are in Screenless_test.cpp.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ProgramRun.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

class Programs : public TProgramsTest {};

TEST_F(Programs, ACompleteRunEndsWithZeroAndSavesNoSettings) {
    Picture("a.jpg");
    Picture("b.jpg");
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 0) << Describe(O);
    EXPECT_TRUE(fs::is_regular_file(Pics + "/_cat.html"));
    EXPECT_TRUE(fs::is_regular_file(Pics + "/lvdata/a.jpg"));
    EXPECT_TRUE(fs::is_regular_file(Pics + "/lvdata/b.html"));
    EXPECT_FALSE(fs::exists(SettingsFile()));
}

TEST_F(Programs, FileNamesReachThePagesAsTheyAreSpelt) {
    Picture("a&amp;b.jpg");
    Picture("two\nlines.jpg");
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    ASSERT_EQ(O.Status, 0) << Describe(O);
    const std::string Index = ReadTestFile(Pics + "/_cat.html");
    // Shown as "a&amp;b.jpg", not as "a&b.jpg"; the link keeps its percent-encoding.
    EXPECT_TRUE(Contains(Index, "window.status='a&amp;amp;b.jpg'")) << Index;
    EXPECT_TRUE(Contains(Index, "alt=\"a&amp;amp;b.jpg\"")) << Index;
    EXPECT_TRUE(Contains(Index, "a%26amp%3Bb")) << Index;
    // The line break would end the mouse-over script's string; a blank stands for it.
    EXPECT_TRUE(Contains(Index, "window.status='two lines.jpg'")) << Index;
    EXPECT_TRUE(Contains(Index, "two%0Alines")) << Index;
    EXPECT_TRUE(Contains(ReadTestFile(Pics + "/lvdata/a&amp;b.html"),
                         "<title>\r\na&amp;amp;b.jpg\r\n</title>"));
}

TEST_F(Programs, AnEarlierAlbumIsAskedAboutAndLeftAsItWas) {
    struct Case {
        std::string Earlier, Question;
        int Status;
        bool Runs; // declining the question about numbered pages still passes the check
    };
    const Case Cases[] = {
        {"_cat.html", kOverwriteQuestion, 1, false},
        {"_cat002.html", kDeleteQuestion, 0, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Earlier);
        fs::remove_all(Pics);
        fs::create_directory(Pics);
        Picture("a.jpg");
        WriteTestFile(Pics + "/" + C.Earlier, "the earlier album");
        const TOutcome O = RunProgram(Velaro(), Given(Pics));
        ASSERT_FALSE(O.TimedOut) << Describe(O);
        EXPECT_EQ(O.Status, C.Status) << Describe(O);
        EXPECT_TRUE(Contains(O.Err, C.Question)) << O.Err;
        EXPECT_EQ(ReadTestFile(Pics + "/" + C.Earlier), "the earlier album");
        EXPECT_EQ(fs::exists(Pics + "/lvdata"), C.Runs);
    }
}

TEST_F(Programs, AMissingFolderIsWarnedAboutOnStandardError) {
    const TOutcome O = RunProgram(Velaro(), Given(Dir / "nowhere"));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 1) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, kBadFolderWarning)) << O.Err;
    EXPECT_FALSE(fs::exists(Dir / "nowhere"));
}

TEST_F(Programs, TheErrorLogGoesToStandardErrorOneMessageALine) {
    // A folder without pictures: the run's log holds one message.
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 1) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, "Selected directory does not contain supported image files !\n"))
        << O.Err;
    EXPECT_FALSE(Contains(O.Err, "\r"));
    EXPECT_FALSE(fs::exists(Pics + "/_cat.html"));
}

TEST_F(Programs, APngThatMakesLibpngWarnGivesItsBoxesOnStandardError) {
    Place(LV_TESTDATA_DIR "/libpng-testpngs/crashers/empty_ancillary_chunks.png", Pics);
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 0) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, "\nPNG Error: ") || O.Err.rfind("PNG Error: ", 0) == 0) << O.Err;
    EXPECT_TRUE(fs::is_regular_file(Pics + "/lvdata/empty_ancillary_chunks.jpg"));
    EXPECT_TRUE(fs::is_regular_file(Pics + "/_cat.html"));
}

TEST_F(Programs, AFullDiskEndsTheRunWithItsError) {
    Picture("a.jpg");
    TStart Start = Given(Pics);
    Start.FileSizeLimit = 200; // no thumbnail and no page fits
    const TOutcome O = RunProgram(Velaro(), Start);
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 1) << Describe(O);
    // The application's error box: its title, then the runtime's message.
    EXPECT_TRUE(Contains(O.Err, "Lumivar: ")) << O.Err;
    EXPECT_FALSE(fs::exists(Pics + "/_cat.html")) << "the run ended at its first picture";
    EXPECT_FALSE(fs::exists(SettingsFile()));
}

TEST_F(Programs, AThumbnailFolderThatIsAFileEndsTheRunWithItsError) {
    Picture("a.jpg");
    WriteTestFile(Pics + "/lvdata", "not a folder");
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 1) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, "Lumivar: Cannot create file " + Pics + "/lvdata/")) << O.Err;
    EXPECT_EQ(ReadTestFile(Pics + "/lvdata"), "not a folder");
}

TEST_F(Programs, AThumbnailFolderThatIsALinkIsNeitherCleanedNorWrittenThrough) {
    Picture("a.jpg");
    fs::create_directory(Dir / "elsewhere");
    WriteTestFile(Dir / "elsewhere/keep.txt", "not the album's");
    fs::create_directory_symlink(Dir / "elsewhere", Pics + "/lvdata");
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 1) << Describe(O);
    // Nothing goes where the link leads, and the log says why nothing was made.
    EXPECT_TRUE(Contains(O.Err, "Thumbnail directory " + Pics + "/lvdata/ is a symbolic link.\n"))
        << O.Err;
    EXPECT_FALSE(fs::exists(Pics + "/_cat.html"));
    EXPECT_EQ(ReadTestFile(Dir / "elsewhere/keep.txt"), "not the album's");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "elsewhere"), {}), 1);
}

// Needs the picture reader's own check for special files as well as the streams'.
TEST_F(Programs, AFifoNamedLikeAPictureGetsTheSubstituteThumbnail) {
    Picture("a.jpg");
    ASSERT_EQ(mkfifo((Pics + "/x.jpg").c_str(), 0644), 0);
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 0) << Describe(O);
    EXPECT_TRUE(fs::is_regular_file(Pics + "/lvdata/x.jpg"));
    EXPECT_TRUE(fs::is_fifo(Pics + "/x.jpg"));

    // The editor lists it without waiting on it.
    const TOutcome E = RunProgram(Tessivo(), Given(Pics));
    ASSERT_FALSE(E.TimedOut) << Describe(E);
    EXPECT_EQ(E.Status, 0) << Describe(E);
}

TEST_F(Programs, SpecialFilesAsSettingsOrDescriptionsNeverBlock) {
    Picture("a.jpg");
    ASSERT_EQ(mkfifo(SettingsFile().c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((Pics + "/imgdesc.dat").c_str(), 0644), 0);
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    // Settings that cannot be read give the defaults; an unreadable description file
    // fails the listing with its error.
    EXPECT_EQ(O.Status, 1) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, "Cannot open file")) << O.Err;
    const TOutcome E = RunProgram(Tessivo(), Given(Pics));
    ASSERT_FALSE(E.TimedOut) << Describe(E);
    EXPECT_EQ(E.Status, 0) << Describe(E);
    EXPECT_TRUE(Contains(E.Err, "Scrivane: Cannot open file")) << E.Err;
}

} // namespace
