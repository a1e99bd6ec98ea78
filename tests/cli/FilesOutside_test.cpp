// velaro as a process against what a hostile neighbour can put in the picture folder:
// links and special files under the names it writes, the thumbnail folder or the picture
// folder swapped for a link while it runs, a file size limit, files that cannot be written
// or read. Nothing
// outside the album may change, nothing may wait, and every failure is reported.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "FolderSwap.h"
#include "ProgramRun.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

const std::string kOutside = "not the album's";
// Runs beside a neighbour who exchanges folders: fewer under the sanitizers, where each run
// costs several times as much and the pins' own tests cover the same code.
constexpr int kNeighbourRuns = LV_NEIGHBOUR_RUNS;

class FilesOutside : public TProgramsTest {
protected:
    // Count pictures p000.jpg, p001.jpg ... (one file, linked under every name). 200 of
    // them make two index pages of the defaults (6 per row, 25 rows), the first one far
    // above the 64 KB a pipe holds.
    void Pictures(int Count) {
        Picture(NumberedPictureName(0));
        for (int I = 1; I < Count; ++I) {
            fs::create_hard_link(Pics + "/p000.jpg", Pics + "/" + NumberedPictureName(I));
        }
    }
    // A folder elsewhere with a few files that must never change.
    std::string Elsewhere() {
        const std::string Folder = Dir / "elsewhere";
        fs::create_directories(Folder);
        for (const char* Name : {"keep1.txt", "keep2.txt", "keep3.jpg"}) {
            WriteTestFile(Folder + "/" + Name, kOutside);
        }
        return Folder;
    }
    int ElsewhereKept() {
        int Kept = 0;
        for (const char* Name : {"keep1.txt", "keep2.txt", "keep3.jpg"}) {
            Kept += ReadTestFile(Dir / "elsewhere/" + Name) == kOutside ? 1 : 0;
        }
        return Kept;
    }
    static bool IsJpeg(const std::string& Path) {
        return fs::is_regular_file(fs::symlink_status(Path)) &&
               ReadTestFile(Path).rfind("\xFF\xD8", 0) == 0;
    }
    // The album's own pictures own1.jpg, own2.jpg and own3.jpg in the picture folder.
    void OwnPictures() {
        for (const char* Name : {"own1.jpg", "own2.jpg", "own3.jpg"}) {
            Picture(Name);
        }
    }
    // Another album of the same user at Folder: its pictures, thumbnails, descriptions and
    // pages. Its album file makes a run that looks at it first ask to overwrite it (No,
    // where nobody sees the box): nothing in it may ever change.
    static std::string OtherAlbum(const std::string& Folder) {
        fs::create_directories(Folder + "/lvdata");
        for (const char* Name : {"theirs1.jpg", "theirs2.jpg"}) {
            fs::copy_file(LV_TESTDATA_DIR "/libjpeg-turbo-testimages/testorig.jpg",
                          Folder + "/" + Name);
            WriteTestFile(Folder + "/lvdata/" + Name, "their thumbnail");
        }
        WriteTestFile(Folder + "/imgdesc.dat", "theirs1.jpg|their description\r\n");
        WriteTestFile(Folder + "/_cat.html", "their album");
        WriteTestFile(Folder + "/_cat001.html", "their earlier page");
        return Folder;
    }
    // Runs velaro on Album again and again while a neighbour exchanges SwapA with SwapB (a
    // link that leads to Other or to the folder above it). Other stays as it was, byte for
    // byte; each run either makes the whole album in Album from its own pictures, or ends
    // with status 1 and says why.
    void RunsBesideANeighbour(const std::string& Album, const std::string& SwapA,
                              const std::string& SwapB, const std::string& Other) {
        const std::map<std::string, std::string> OtherBefore = FolderSnapshot(Other);
        int Complete = 0;
        for (int Run = 0; Run < kNeighbourRuns; ++Run) {
            SCOPED_TRACE(Run);
            for (const auto& Entry : fs::directory_iterator(Album)) {
                if (Entry.path().filename().string().rfind("own", 0) != 0) {
                    fs::remove_all(Entry.path());
                }
            }
            TOutcome O;
            {
                const TFolderSwapper Neighbour(SwapA, SwapB);
                O = RunProgram(Velaro(), Given(Album));
            }
            ASSERT_FALSE(O.TimedOut) << Describe(O);
            ASSERT_EQ(O.Signal, 0) << Describe(O);
            ASSERT_TRUE(FolderSnapshot(Other) == OtherBefore) << "the other album changed\n"
                                                              << Describe(O);
            if (O.Status != 0) {
                // Looked at while the name led to the other album: its album file is asked
                // about, and No ends the check.
                ASSERT_EQ(O.Status, 1) << Describe(O);
                ASSERT_TRUE(Contains(O.Err, kOverwriteQuestion)) << Describe(O);
                continue;
            }
            ++Complete;
            const std::string Page = ReadTestFile(Album + "/_cat.html");
            for (const char* Name : {"own1.jpg", "own2.jpg", "own3.jpg"}) {
                ASSERT_TRUE(Contains(Page, Name)) << Name << "\n" << Describe(O);
                ASSERT_TRUE(IsJpeg(Album + "/lvdata/" + Name)) << Name;
            }
            ASSERT_FALSE(Contains(Page, "theirs")) << Describe(O);
        }
        // Both outcomes come up; a run that never completes would test nothing.
        EXPECT_GT(Complete, 0);
        std::cout << Complete << " of " << kNeighbourRuns << " runs complete\n";
    }
    static bool NoTemporaries(const std::string& Folder) {
        for (const auto& Entry : fs::directory_iterator(Folder)) {
            if (Entry.path().extension() == ".tmp") {
                return false;
            }
        }
        return true;
    }
};

TEST_F(FilesOutside, LinksNamedLikeAPageOrAThumbnailAreReplacedAndWhatTheyLeadToKept) {
    Pictures(200);
    WriteTestFile(Dir / "outside.html", kOutside);
    fs::create_symlink(Dir / "outside.html", Pics + "/_cat002.html");
    // A link to a folder is no file of the thumbnail folder, so its name is not avoided.
    fs::create_directory(Pics + "/lvdata");
    fs::create_directory_symlink(Elsewhere(), Pics + "/lvdata/p000.jpg");

    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    // The earlier pages are asked about; No lets the run go on, as the page check says.
    EXPECT_TRUE(Contains(O.Err, kDeleteQuestion)) << O.Err;
    EXPECT_EQ(O.Status, 0) << Describe(O);
    EXPECT_TRUE(ReadTestFile(Dir / "outside.html") == kOutside) << "the outside file changed";
    EXPECT_FALSE(fs::is_symlink(Pics + "/_cat002.html"));
    EXPECT_EQ(ReadTestFile(Pics + "/_cat002.html").rfind("<html>\r\n", 0), 0u);
    EXPECT_TRUE(IsJpeg(Pics + "/lvdata/p000.jpg"));
    EXPECT_EQ(ElsewhereKept(), 3);
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "elsewhere"), {}), 3);
    EXPECT_TRUE(NoTemporaries(Pics) && NoTemporaries(Pics + "/lvdata"));
}

TEST_F(FilesOutside, AFifoNamedLikeTheFirstPageIsNeverOpened) {
    Pictures(200);
    ASSERT_EQ(mkfifo((Pics + "/_cat001.html").c_str(), 0644), 0);
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 1) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, "Lumivar: Cannot create file _cat001.html")) << O.Err;
    EXPECT_TRUE(fs::is_fifo(Pics + "/_cat001.html"));
    EXPECT_FALSE(fs::exists(Pics + "/_cat002.html")) << "the error ended the run";
    EXPECT_TRUE(NoTemporaries(Pics));
}

TEST_F(FilesOutside, AFileSizeLimitIsAFailedWriteAndLeavesNoHalfFile) {
    Picture("a.jpg");
    TStart Start = Given(Pics);
    Start.FileSizeLimit = 200; // as a shell's "ulimit -f" leaves it: SIGXFSZ at its default
    Start.IgnoreFileSizeSignal = false;
    const TOutcome O = RunProgram(Velaro(), Start);
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Signal, 0) << Describe(O);
    EXPECT_EQ(O.Status, 1) << Describe(O);
    // The thumbnail's error is logged; the picture page's ends the run.
    EXPECT_TRUE(Contains(O.Err, "Lumivar: Stream write error")) << O.Err;
    EXPECT_TRUE(fs::is_empty(Pics + "/lvdata")) << "no half thumbnail, no temporary";
    EXPECT_FALSE(fs::exists(Pics + "/_cat.html"));
}

TEST_F(FilesOutside, AThumbnailThatCannotBeWrittenIsAnErrorNotTheSubstitute) {
    Picture("a.jpg");
    Picture("b.jpg");
    // A folder under the thumbnail's name: no file of the thumbnail folder, not avoided.
    fs::create_directories(Pics + "/lvdata/a.jpg");
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 1) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, "Cannot create file " + Pics + "/lvdata/a.jpg\n")) << O.Err;
    EXPECT_TRUE(fs::is_directory(Pics + "/lvdata/a.jpg"));
    // The run went on: the rest of the album is there.
    EXPECT_TRUE(IsJpeg(Pics + "/lvdata/b.jpg"));
    EXPECT_TRUE(fs::is_regular_file(Pics + "/_cat.html"));
}

TEST_F(FilesOutside, ASubstitutePictureThatCannotBeReadIsAnError) {
    Picture("a.jpg");
    WriteTestFile(Pics + "/bad.jpg", "no picture at all");
    WriteTestFile(Dir / "broken.jpg", "no picture either");
    WriteTestFile(SettingsFile(), "[Settings]\r\nEmptyThumbnail=" + (Dir / "broken.jpg") + "\r\n");
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 1) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, "Cannot open file " + (Dir / "broken.jpg") + "\n")) << O.Err;
    EXPECT_TRUE(IsJpeg(Pics + "/lvdata/a.jpg"));
}

TEST_F(FilesOutside, TheRunHoldsWhileANeighbourSwapsTheThumbnailFolder) {
    Picture("a.jpg");
    fs::create_directory(Pics + "/lvdata");
    fs::create_directory_symlink(Elsewhere(), Pics + "/swap");
    for (int Run = 0; Run < 5; ++Run) {
        SCOPED_TRACE(Run);
        fs::remove(Pics + "/_cat.html"); // else the next run asks, and offscreen stops
        TOutcome O;
        {
            const TFolderSwapper Neighbour(Pics + "/lvdata", Pics + "/swap");
            O = RunProgram(Velaro(), Given(Pics));
        }
        ASSERT_FALSE(O.TimedOut) << Describe(O);
        EXPECT_EQ(O.Signal, 0) << Describe(O);
        // Found as the folder it gets cleaned; found as the link it does not. Whatever the
        // run found when it began, nothing it writes lands in the other folder.
        EXPECT_TRUE(O.Status == 0 || Contains(O.Err, "not completely cleaned up") ||
                    Contains(O.Err, "is a symbolic link."))
            << Describe(O);
        ASSERT_EQ(ElsewhereKept(), 3);
        ASSERT_EQ(std::distance(fs::directory_iterator(Dir / "elsewhere"), {}), 3);
    }
}

TEST_F(FilesOutside, TheRunHoldsWhileANeighbourSwapsThePictureFolder) {
    OwnPictures();
    const std::string Other = OtherAlbum(Dir / "other");
    fs::create_directory_symlink(Other, Dir / "swap");
    RunsBesideANeighbour(Pics, Pics, Dir / "swap", Other);
}

TEST_F(FilesOutside, TheRunHoldsWhileANeighbourSwapsTheFolderAboveThePictureFolder) {
    const std::string Album = Dir / "up/pics";
    fs::create_directories(Dir / "up");
    OwnPictures();
    fs::rename(Pics, Album);
    const std::string Other = OtherAlbum(Dir / "otherup/pics");
    fs::create_directory_symlink(Dir / "otherup", Dir / "upswap");
    RunsBesideANeighbour(Album, Dir / "up", Dir / "upswap", Other);
}

} // namespace
