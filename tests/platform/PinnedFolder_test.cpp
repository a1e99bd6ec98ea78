// A pinned folder: while the pin lives, what is written, made, opened, pinned, looked at,
// read, deleted or entered under its path is of the folder found when the pin was made,
// although its path now leads elsewhere, or a folder above it was renamed.
#include "PinnedFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "Exceptions.h"
#include "FileSearch.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "NewFile.h"
#include "OpenFolder.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& Name) {
    TNewFile File(Name);
    File.WriteText("new");
    File.Commit();
}

class PinnedFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(Album);
        WriteTestFile(Album + "/mine.txt", "mine");
        fs::create_directory(Dir / "elsewhere");
        WriteTestFile(Dir / "elsewhere/keep.txt", "keep");
    }
    // What a neighbour does: the folder moved aside and a link to another one in its place.
    void SwapForLink() {
        fs::rename(Album, Dir / "moved");
        fs::create_directory_symlink(Dir / "elsewhere", Album);
    }
    TempDir Dir;
    const std::string Album = Dir / "album";
};

struct TPinnedCase {
    const char* Case;
    // Acts on the album's path; False where it reports a failure.
    std::function<bool(const std::string& Album)> Act;
    // What the act leaves in the pinned folder.
    const char* Made;
};

class PinnedFolderActs : public PinnedFolderTest,
                         public ::testing::WithParamInterface<TPinnedCase> {};

TEST_P(PinnedFolderActs, GoIntoThePinnedFolderAfterASwap) {
    const TPinnedFolder Pin(Album);
    ASSERT_TRUE(Pin.IsOpen());
    SwapForLink();
    EXPECT_TRUE(GetParam().Act(Album));
    EXPECT_TRUE(fs::exists(Dir / "moved/" + GetParam().Made));
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "elsewhere"), {}), 1);
    EXPECT_EQ(ReadTestFile(Dir / "elsewhere/keep.txt"), "keep");
}

const TPinnedCase kPinnedCases[] = {
    {"ANewFile",
     [](const std::string& Album) {
         WriteFile(Album + "/page.html");
         return true;
     },
     "page.html"},
    {"ANewFolder", [](const std::string& Album) { return CreateDir(Album + "/lvdata/"); },
     "lvdata"},
    {"AFileInANewFolderPinnedInside",
     [](const std::string& Album) {
         if (!CreateDir(Album + "/lvdata")) {
             return false;
         }
         const TPinnedFolder Inner(Album + "/lvdata/");
         WriteFile(Album + "/lvdata/a.jpg");
         return Inner.IsOpen();
     },
     "lvdata/a.jpg"},
    {"TheOpenedFolder",
     [](const std::string& Album) {
         const TOpenFolder Folder(Album);
         return Folder.Names() == std::vector<std::string>{"mine.txt"} &&
                Folder.DeleteFile("mine.txt") && Folder.CreateEmptyFile("probe");
     },
     "probe"},
    {"TheLooksAndTheSearches",
     [](const std::string& Album) {
         return FileExists(Album + "/mine.txt") && FileExists(Album + "/MINE.TXT") &&
                FindFiles(Album + "/*.txt").size() == 1 && FileGetAttr(Album + "/mine.txt") >= 0 &&
                FileAge(Album + "/mine.txt") > 0 && DirectoryExists(Album) &&
                !IsSymbolicLink(Album);
     },
     "mine.txt"},
    {"AReadByPath",
     [](const std::string& Album) { return TFileStream(Album + "/mine.txt").ReadRest() == "mine"; },
     "mine.txt"},
    {"ADeleteByPath",
     [](const std::string& Album) {
         WriteFile(Album + "/old.html");
         return DeleteFile(Album + "/old.html") && !FileExists(Album + "/old.html") &&
                CreateDir(Album + "/deleted");
     },
     "deleted"},
    {"TheCurrentDirectoryAndItsName",
     [](const std::string& Album) {
         if (!SetCurrentDir(Album + "/") || GetCurrentDir() != Album) {
             return false;
         }
         WriteFile("here.txt");
         WriteFile(ExpandFileName("there.txt"));
         return TFileStream("mine.txt").ReadRest() == "mine" && FileExists("there.txt");
     },
     "here.txt"},
};

INSTANTIATE_TEST_SUITE_P(Acts, PinnedFolderActs, ::testing::ValuesIn(kPinnedCases), TCaseName());

TEST_F(PinnedFolderTest, AFolderAboveRenamedChangesNothing) {
    fs::create_directories(Dir / "up");
    fs::rename(Album, Dir / "up/album");
    const std::string Held = Dir / "up/album";
    const TPinnedFolder Pin(Held, TPinnedFolder::TLastStep::Follow);
    ASSERT_TRUE(Pin.IsOpen());
    // The folder above goes aside, and another one with an album of its own takes its name.
    fs::rename(Dir / "up", Dir / "aside");
    fs::create_directories(Dir / "up/album");
    WriteFile(Held + "/page.html");
    EXPECT_TRUE(FileExists(Held + "/mine.txt"));
    EXPECT_TRUE(DeleteFile(Held + "/mine.txt"));
    EXPECT_TRUE(fs::exists(Dir / "aside/album/page.html"));
    EXPECT_FALSE(fs::exists(Dir / "aside/album/mine.txt"));
    EXPECT_TRUE(fs::is_empty(Dir / "up/album"));
}

TEST_F(PinnedFolderTest, ALinkTheNameRunsThroughIsFollowedAtTheLookAndThenHeld) {
    fs::create_directory_symlink(Album, Dir / "chosen");
    const TPinnedFolder Pin(Dir / "chosen", TPinnedFolder::TLastStep::Follow);
    ASSERT_TRUE(Pin.IsOpen());
    // The link now leads elsewhere; the folder it led to at the look stays the one.
    fs::remove(Dir / "chosen");
    fs::create_directory_symlink(Dir / "elsewhere", Dir / "chosen");
    WriteFile(Dir / "chosen/page.html");
    EXPECT_TRUE(fs::exists(Album + "/page.html"));
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "elsewhere"), {}), 1);
    // Its own name and the folder's name both lead to it.
    ASSERT_TRUE(SetCurrentDir(Dir / "chosen"));
    EXPECT_EQ(GetCurrentDir(), fs::canonical(Album).string());
}

TEST_F(PinnedFolderTest, ALinkUnderTheNameOfAFolderThatIsMadeIsToldApart) {
    SwapForLink();
    const TPinnedFolder Pin(Album);
    EXPECT_TRUE(Pin.IsLink());
    EXPECT_FALSE(TPinnedFolder(Dir / "moved").IsLink());
}

TEST_F(PinnedFolderTest, EndedPinLeavesThePathToItself) {
    {
        const TPinnedFolder Pin(Album);
    }
    SwapForLink();
    // No pin: the path is followed as it stands, to the folder the link leads to.
    WriteFile(Album + "/page.html");
    EXPECT_TRUE(fs::exists(Dir / "elsewhere/page.html"));
}

TEST_F(PinnedFolderTest, AFolderThatIsALinkWhenPinnedTakesNothing) {
    SwapForLink();
    const TPinnedFolder Pin(Album);
    EXPECT_FALSE(Pin.IsOpen());
    EXPECT_THROW(WriteFile(Album + "/page.html"), EFCreateError);
    EXPECT_FALSE(CreateDir(Album + "/lvdata"));
    EXPECT_FALSE(TOpenFolder(Album).IsOpen());
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "elsewhere"), {}), 1);
}

} // namespace
