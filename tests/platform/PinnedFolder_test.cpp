// A pinned folder: while the pin lives, what is written, made, opened or pinned in it goes
// into the folder found when the pin was made, although its path now leads elsewhere.
#include "PinnedFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "Exceptions.h"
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
};

INSTANTIATE_TEST_SUITE_P(Acts, PinnedFolderActs, ::testing::ValuesIn(kPinnedCases), TCaseName());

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
