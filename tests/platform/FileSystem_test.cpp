/*
 * Tests the platform file layer against Windows-like rules: the current directory, splitting and
 * expanding path text, attribute bits derived from permission bits and leading dots, emulated
 * read-only protection, deleting files and links, packed DOS timestamps and the program's own
 * folder. Each test makes its own TempDir and builds paths with the / operator on it. ModeOf reads
 * the raw permission bits, so a test can check what FileSetAttr did on disk and not only what
 * FileGetAttr reports.
 */
#include "FileAttrs.h"
#include "FileSystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DosDateTime.h"
#include "Exceptions.h"
#include "FileSearch.h"
#include "FileStream.h"
#include "NewFile.h"
#include "TestFiles.h"

namespace {

// Returns only the permission and special bits (mask 07777), without the file-type bits. The
// result of stat is not checked, so callers pass paths that exist.
mode_t ModeOf(const std::string& Path) {
    struct stat St{};
    stat(Path.c_str(), &St);
    return St.st_mode & 07777;
}

// SetCurrentDir must return false and leave the directory unchanged for an empty name, a missing
// path and a regular file. The loop checks after each refusal that GetCurrentDir still reports
// Dir.
TEST(CurrentDir, SetAndGetAndRefuseWhatIsNoFolder) {
    TempDir Dir;
    ASSERT_TRUE(SetCurrentDir(Dir.Path()));
    EXPECT_EQ(GetCurrentDir(), Dir.Path());
    WriteTestFile(Dir / "file", "");
    for (const std::string& Bad : {std::string(), Dir / "missing", Dir / "file"}) {
        EXPECT_FALSE(SetCurrentDir(Bad)) << Bad;
        EXPECT_EQ(GetCurrentDir(), Dir.Path());
    }
    ASSERT_TRUE(SetCurrentDir("/"));
    EXPECT_EQ(GetCurrentDir(), "/");
}

// ExtractFilePath keeps the last slash and ExtractFileName is what follows it, so '/a/' splits
// into '/a/' and ''. IncludeTrailingSlash turns an empty string into '/'.
TEST(PathText, SplitsAtTheLastSlashAndExpands) {
    EXPECT_EQ(ExtractFileName("/a/b/c.jpg"), "c.jpg");
    EXPECT_EQ(ExtractFileName("c.jpg"), "c.jpg");
    EXPECT_EQ(ExtractFileName("/a/"), "");
    EXPECT_EQ(ExtractFilePath("/a/b/c.jpg"), "/a/b/");
    EXPECT_EQ(ExtractFilePath("c.jpg"), "");
    EXPECT_EQ(ExtractFileName(""), "");
    EXPECT_EQ(ExtractFilePath(""), "");
    EXPECT_EQ(ExtractFilePath("/a/"), "/a/");
    EXPECT_EQ(IncludeTrailingSlash("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingSlash("/a/"), "/a/");
    EXPECT_EQ(IncludeTrailingSlash(""), "/");
    EXPECT_EQ(IncludeTrailingSlash("/"), "/");
    // Trace: './' drops, '//' collapses, and '..' removes b, leaving /a/c.jpg. A '..' at the root
    // stays at '/', and a final slash is kept.
    EXPECT_EQ(ExpandFileName("/a/./b//../c.jpg"), "/a/c.jpg");
    EXPECT_EQ(ExpandFileName("/../x"), "/x");
    EXPECT_EQ(ExpandFileName("/a/b/"), "/a/b/");
    TempDir Dir;
    ASSERT_TRUE(SetCurrentDir(Dir.Path()));
    // A relative name is expanded against the current directory, here Dir.
    EXPECT_EQ(ExpandFileName("x/../y.txt"), Dir / "y.txt");
}

// A regular file reports faArchive and a directory reports faDirectory. A name starting with '.'
// adds faHidden, also when written with a final slash. A missing path gives -1.
TEST(Attributes, ReportReadOnlyHiddenArchiveAndFolder) {
    TempDir Dir;
    WriteTestFile(Dir / "plain", "");
    WriteTestFile(Dir / ".dot", "");
    ASSERT_TRUE(CreateDir(Dir / "sub"));
    ASSERT_TRUE(CreateDir(Dir / ".hsub"));
    EXPECT_EQ(FileGetAttr(Dir / "plain"), faArchive);
    EXPECT_EQ(FileGetAttr(Dir / ".dot"), faArchive | faHidden);
    EXPECT_EQ(FileGetAttr(Dir / "sub"), faDirectory);
    EXPECT_EQ(FileGetAttr(Dir / ".hsub/"), faDirectory | faHidden);
    EXPECT_EQ(FileGetAttr(Dir / "missing"), -1);

    // Setting faReadOnly must clear every write bit (mask 0222) on disk. Setting faArchive alone
    // must turn the file writable again.
    ASSERT_TRUE(FileSetAttr(Dir / "plain", faReadOnly | faArchive));
    EXPECT_EQ(FileGetAttr(Dir / "plain"), faArchive | faReadOnly);
    EXPECT_EQ(ModeOf(Dir / "plain") & 0222, 0u);
    EXPECT_TRUE(IsReadOnlyFile(Dir / "plain"));
    ASSERT_TRUE(FileSetAttr(Dir / "plain", faArchive));
    EXPECT_EQ(FileGetAttr(Dir / "plain"), faArchive);
    EXPECT_FALSE(FileSetAttr(Dir / "missing", 0));
}

// Root ignores permission bits; the layer refuses like Windows does for a read-only file.
TEST(ReadOnlyEmulation, RefusesEveryWayOfChangingAReadOnlyFile) {
    TempDir Dir;
    const std::string Ro = Dir / "ro.txt";
    WriteTestFile(Ro, "keep");
    // Age is read before the file turns read-only, so the check below can show that the refused
    // FileSetDate left the timestamp alone.
    const std::int32_t Age = FileAge(Ro);
    ASSERT_TRUE(FileSetAttr(Ro, faReadOnly));
    WriteTestFile(Dir / "other.txt", "other");

    // Recreating, deleting and redating the read-only file must all fail. Afterwards its content
    // and its age are the same as before.
    EXPECT_THROW(TNewFile{Ro}, EFCreateError);
    EXPECT_FALSE(DeleteFile(Ro));
    EXPECT_FALSE(FileSetDate(Ro, kMinPackedTime));
    EXPECT_EQ(ReadTestFile(Ro), "keep");
    EXPECT_EQ(FileAge(Ro), Age);
    // Reading is allowed.
    EXPECT_EQ(TFileStream(Ro).ReadRest(), "keep");
    // Once writable again, the file can be deleted.
    ASSERT_TRUE(FileSetAttr(Ro, 0));
    EXPECT_TRUE(DeleteFile(Ro));
}

TEST(ReadOnlyEmulation, FoldersAreNotProtected) {
    TempDir Dir;
    ASSERT_TRUE(CreateDir(Dir / "sub"));
    // Mode 0555 removes the folder's write bits. The layer still creates a file in it, and
    // IsReadOnlyFile answers false for a folder.
    ASSERT_EQ(chmod((Dir / "sub").c_str(), 0555), 0);
    // Root may create in it; the emulation does not pretend otherwise.
    EXPECT_NO_THROW(TNewFile(Dir / "sub/new.txt").Commit());
    EXPECT_FALSE(IsReadOnlyFile(Dir / "sub"));
}

TEST(DeleteAndRename, FollowWindowsRules) {
    TempDir Dir;
    WriteTestFile(Dir / "b", "B");
    ASSERT_TRUE(CreateDir(Dir / "sub"));
    // DeleteFile removes only non-folders: a folder, with or without a final slash, gives false,
    // and so does a missing name.
    EXPECT_FALSE(DeleteFile(Dir / "sub"));
    EXPECT_FALSE(DeleteFile(Dir / "sub/"));
    EXPECT_FALSE(DeleteFile(Dir / "missing"));
    EXPECT_TRUE(DeleteFile(Dir / "b"));
    EXPECT_EQ(FileGetAttr(Dir / "b"), -1);
    // A relative name, against the current directory.
    WriteTestFile(Dir / "c", "C");
    ASSERT_TRUE(SetCurrentDir(Dir / "sub"));
    // After the move into sub, '../c' must resolve against the new current directory.
    EXPECT_TRUE(DeleteFile("../c"));
    EXPECT_EQ(FileGetAttr(Dir / "c"), -1);
}

TEST(DeleteAndRename, DeletingALinkDeletesTheLinkOnly) {
    TempDir Dir;
    WriteTestFile(Dir / "target", "T");
    // The target is made read-only first. This shows that links are removed all the same, while
    // the file and folder they point at survive.
    ASSERT_TRUE(FileSetAttr(Dir / "target", faReadOnly));
    ASSERT_TRUE(CreateDir(Dir / "folder"));
    ASSERT_EQ(symlink((Dir / "target").c_str(), (Dir / "to-file").c_str()), 0);
    ASSERT_EQ(symlink((Dir / "folder").c_str(), (Dir / "to-folder").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (Dir / "dangling").c_str()), 0);
    // A link has no read-only state of its own; the target's does not protect the link.
    for (const char* Name : {"to-file", "to-folder", "dangling"}) {
        EXPECT_TRUE(DeleteFile(Dir / Name)) << Name;
        EXPECT_EQ(FileGetAttr(Dir / Name), -1) << Name;
    }
    EXPECT_EQ(ReadTestFile(Dir / "target"), "T");
    EXPECT_TRUE(DirectoryExists(Dir / "folder"));
}

TEST(DeleteAndRename, IsSymbolicLinkLooksAtTheEntryItself) {
    TempDir Dir;
    ASSERT_TRUE(CreateDir(Dir / "folder"));
    ASSERT_EQ(symlink((Dir / "folder").c_str(), (Dir / "link").c_str()), 0);
    // IsSymbolicLink inspects the entry itself and does not follow it. A missing path and the
    // empty string give false rather than an error.
    EXPECT_TRUE(IsSymbolicLink(Dir / "link"));
    EXPECT_TRUE(IsSymbolicLink(Dir / "link/")) << "a final slash names the link too";
    EXPECT_FALSE(IsSymbolicLink(Dir / "folder"));
    EXPECT_FALSE(IsSymbolicLink(Dir / "missing"));
    EXPECT_FALSE(IsSymbolicLink(""));
}

TEST(FileDates, SetAndReadBackThePackedTime) {
    TempDir Dir;
    WriteTestFile(Dir / "f", "");
    const std::int32_t Packed = 0x3A4C8B21; // 2009-02-12 17:25:02
    ASSERT_TRUE(FileSetDate(Dir / "f", Packed));
    EXPECT_EQ(FileAge(Dir / "f"), Packed);
    EXPECT_EQ(FileAge(Dir / "missing"), -1);
    EXPECT_FALSE(FileSetDate(Dir / "missing", Packed));
    // A refused FileSetDate must not touch the time set before, as the following FileAge check
    // confirms. A missing file gives -1 from FileAge and false from FileSetDate.
    EXPECT_FALSE(FileSetDate(Dir / "f", 0)) << "month 0 is no date";
    EXPECT_EQ(FileAge(Dir / "f"), Packed);
}

TEST(FileDates, TimesOutsideThePackedRangeAreClamped) {
    TempDir Dir;
    WriteTestFile(Dir / "old", "");
    WriteTestFile(Dir / "future", "");
    // utimensat sets the modification time directly, bypassing the layer. UTIME_OMIT in the first
    // timespec leaves the access time as it is. The two times lie below and above what a packed
    // time can hold.
    struct timespec Times[2] = {{0, UTIME_OMIT}, {86400 * 365, 0}}; // 1971
    ASSERT_EQ(utimensat(AT_FDCWD, (Dir / "old").c_str(), Times, 0), 0);
    Times[1].tv_sec = 7258118400; // 2200-01-01
    ASSERT_EQ(utimensat(AT_FDCWD, (Dir / "future").c_str(), Times, 0), 0);
    // Out-of-range times must come back as the range's ends rather than as wrapped values.
    EXPECT_EQ(FileAge(Dir / "old"), kMinPackedTime);
    EXPECT_EQ(FileAge(Dir / "future"), kMaxPackedTime);
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
    // ProgramFolder must be absolute and end in a slash, so a bare file name can be appended. The
    // check appends the name of this test's own executable.
    const std::string Folder = ProgramFolder();
    ASSERT_FALSE(Folder.empty());
    EXPECT_EQ(Folder.front(), '/');
    EXPECT_EQ(Folder.back(), '/');
    EXPECT_TRUE(FileExists(Folder + "platform_FileSystem_test"));
}

} // namespace
