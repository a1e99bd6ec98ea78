// A folder opened once: what opens, and what listing and deleting relative to it do.
#include "FileAttrs.h"
#include "OpenFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "FileSystem.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Every test gets a new TempDir holding real/, elsewhere/keep.txt, and link, a directory link to
// elsewhere.
class OpenFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(Dir / "real");
        fs::create_directory(Dir / "elsewhere");
        WriteTestFile(Dir / "elsewhere/keep.txt", "keep");
        fs::create_directory_symlink(Dir / "elsewhere", Dir / "link");
    }
    TempDir Dir;
};

// A name whose last step is a link, with or without a trailing slash, does not open: IsLink is
// true, Names is empty and DeleteFile refuses, so keep.txt behind the link survives.
TEST_F(OpenFolderTest, ItsOwnNameIsNeverFollowedUnlessTheUserNamedIt) {
    for (const std::string& Name : {Dir / "link", Dir / "link/"}) {
        const TOpenFolder Folder(Name);
        EXPECT_FALSE(Folder.IsOpen()) << Name;
        EXPECT_TRUE(Folder.IsLink()) << Name;
        EXPECT_TRUE(Folder.Names().empty());
        EXPECT_FALSE(Folder.DeleteFile("keep.txt"));
    }
    EXPECT_EQ(ReadTestFile(Dir / "elsewhere/keep.txt"), "keep");
    // Links above the folder are the path's own business.
    EXPECT_TRUE(TOpenFolder(Dir / "link/../real").IsOpen());
    // A missing folder is neither open nor a link, so IsLink tells a refused link apart from an
    // absent name.
    const TOpenFolder Missing(Dir / "missing");
    EXPECT_FALSE(Missing.IsOpen());
    EXPECT_FALSE(Missing.IsLink());

    // A folder the user named may be reached through a link.
    const TOpenFolder Named = TOpenFolder::Resolved(Dir / "link");
    ASSERT_TRUE(Named.IsOpen());
    EXPECT_EQ(Named.Names(), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(fs::canonical(Named.Path()), fs::canonical(Dir / "elsewhere"));
}

// DeleteFile removes plain files, FIFOs and links themselves, never their targets, but refuses
// read-only files, subfolders, missing names and names containing "..". IsFolder counts a link to
// a folder as a folder, yet DeleteFile still removes that link.
TEST_F(OpenFolderTest, DeletingFollowsTheRulesOfDeleteFile) {
    const TOpenFolder Folder(Dir / "real");
    ASSERT_TRUE(Folder.IsOpen());
    WriteTestFile(Dir / "real/plain", "p");
    WriteTestFile(Dir / "real/ro", "r");
    ASSERT_TRUE(FileSetAttr(Dir / "real/ro", faReadOnly));
    fs::create_directory(Dir / "real/sub");
    fs::create_symlink(Dir / "elsewhere/keep.txt", Dir / "real/to-file");
    fs::create_directory_symlink(Dir / "elsewhere", Dir / "real/to-folder");
    ASSERT_EQ(mkfifo((Dir / "real/fifo").c_str(), 0644), 0);
    struct Case {
        std::string Name;
        bool Deleted;
        bool Folder; // as the directory search reports it
    };
    const Case Cases[] = {
        {"plain", true, false},    {"ro", false, false},
        {"sub", false, true},      {"to-file", true, false},
        {"to-folder", true, true}, {"fifo", true, false},
        {"missing", false, false}, {"../real/plain", false, false},
    };
    // Names lists neither "." nor ".." and gives no order, hence the sort.
    std::vector<std::string> Listed = Folder.Names();
    std::sort(Listed.begin(), Listed.end());
    EXPECT_EQ(Listed,
              (std::vector<std::string>{"fifo", "plain", "ro", "sub", "to-file", "to-folder"}));
    for (const Case& C : Cases) {
        EXPECT_EQ(Folder.IsFolder(C.Name), C.Folder) << C.Name;
        EXPECT_EQ(Folder.DeleteFile(C.Name), C.Deleted) << C.Name;
    }
    EXPECT_EQ(ReadTestFile(Dir / "elsewhere/keep.txt"), "keep");
    EXPECT_TRUE(fs::is_directory(Dir / "real/sub"));
    EXPECT_EQ(ReadTestFile(Dir / "real/ro"), "r");
}

// The open folder stays the one opened, not its path: after it is renamed to moved/ and a link to
// elsewhere takes its name, listing and deleting still act in moved/.
TEST_F(OpenFolderTest, AFolderRenamedWhileOpenIsStillTheOneChanged) {
    const TOpenFolder Folder(Dir / "real");
    WriteTestFile(Dir / "real/a.jpg", "a");
    fs::rename(Dir / "real", Dir / "moved");
    fs::create_directory_symlink(Dir / "elsewhere", Dir / "real");
    WriteTestFile(Dir / "elsewhere/a.jpg", "not ours");
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"a.jpg"});
    EXPECT_TRUE(Folder.DeleteFile("a.jpg"));
    EXPECT_TRUE(fs::is_empty(Dir / "moved"));
    EXPECT_EQ(ReadTestFile(Dir / "elsewhere/a.jpg"), "not ours");
}

// CreateEmptyFile makes a zero-length file only under a free name: an existing file, a dangling
// link (whose target is never created) and a name with a slash are all refused.
TEST_F(OpenFolderTest, AnEmptyFileIsCreatedOnlyWhereNothingStands) {
    const TOpenFolder Folder(Dir / "real");
    EXPECT_TRUE(Folder.CreateEmptyFile("tmp.tmp"));
    EXPECT_EQ(fs::file_size(Dir / "real/tmp.tmp"), 0u);
    EXPECT_FALSE(Folder.CreateEmptyFile("tmp.tmp")) << "never an existing file";
    fs::create_symlink(Dir / "elsewhere/new.txt", Dir / "real/dangling");
    EXPECT_FALSE(Folder.CreateEmptyFile("dangling")) << "never through a link";
    EXPECT_FALSE(fs::exists(Dir / "elsewhere/new.txt"));
    EXPECT_FALSE(Folder.CreateEmptyFile("sub/x"));
}

} // namespace
