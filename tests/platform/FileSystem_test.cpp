#include "FileSystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DosDateTime.h"
#include "Exceptions.h"
#include "FileSearch.h"
#include "FileStream.h"
#include "TestFiles.h"

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(CurrentDir, SetAndGetAndRefuseWhatIsNoFolder) {
    TempDir dir;
    ASSERT_TRUE(SetCurrentDir(dir.Path()));
    EXPECT_EQ(GetCurrentDir(), dir.Path());
    WriteTestFile(dir / "file", "");
    for (const std::string& bad : {std::string(), dir / "missing", dir / "file"}) {
        EXPECT_FALSE(SetCurrentDir(bad)) << bad;
        EXPECT_EQ(GetCurrentDir(), dir.Path());
    }
    ASSERT_TRUE(SetCurrentDir("/"));
    EXPECT_EQ(GetCurrentDir(), "/");
}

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
    EXPECT_EQ(ExpandFileName("/a/./b//../c.jpg"), "/a/c.jpg");
    EXPECT_EQ(ExpandFileName("/../x"), "/x");
    EXPECT_EQ(ExpandFileName("/a/b/"), "/a/b/");
    TempDir dir;
    ASSERT_TRUE(SetCurrentDir(dir.Path()));
    EXPECT_EQ(ExpandFileName("x/../y.txt"), dir / "y.txt");
}

TEST(Attributes, ReportReadOnlyHiddenArchiveAndFolder) {
    TempDir dir;
    WriteTestFile(dir / "plain", "");
    WriteTestFile(dir / ".dot", "");
    ASSERT_TRUE(CreateDir(dir / "sub"));
    ASSERT_TRUE(CreateDir(dir / ".hsub"));
    EXPECT_EQ(FileGetAttr(dir / "plain"), faArchive);
    EXPECT_EQ(FileGetAttr(dir / ".dot"), faArchive | faHidden);
    EXPECT_EQ(FileGetAttr(dir / "sub"), faDirectory);
    EXPECT_EQ(FileGetAttr(dir / ".hsub/"), faDirectory | faHidden);
    EXPECT_EQ(FileGetAttr(dir / "missing"), -1);

    ASSERT_TRUE(FileSetAttr(dir / "plain", faReadOnly | faArchive));
    EXPECT_EQ(FileGetAttr(dir / "plain"), faArchive | faReadOnly);
    EXPECT_EQ(ModeOf(dir / "plain") & 0222, 0u);
    EXPECT_TRUE(IsReadOnlyFile(dir / "plain"));
    ASSERT_TRUE(FileSetAttr(dir / "plain", faArchive));
    EXPECT_EQ(FileGetAttr(dir / "plain"), faArchive);
    EXPECT_FALSE(FileSetAttr(dir / "missing", 0));
}

TEST(Attributes, CopyingCopiesThePermissionBits) {
    TempDir dir;
    WriteTestFile(dir / "src", "");
    WriteTestFile(dir / "dst", "");
    ASSERT_EQ(chmod((dir / "src").c_str(), 0440), 0);
    ASSERT_TRUE(CopyFileAttributes(dir / "src", dir / "dst"));
    EXPECT_EQ(ModeOf(dir / "dst"), 0440u);
    EXPECT_TRUE(IsReadOnlyFile(dir / "dst"));
    EXPECT_FALSE(CopyFileAttributes(dir / "missing", dir / "dst"));
}

// Root ignores permission bits; the layer refuses like Windows does for a read-only file.
TEST(ReadOnlyEmulation, RefusesEveryWayOfChangingAReadOnlyFile) {
    TempDir dir;
    const std::string ro = dir / "ro.txt";
    WriteTestFile(ro, "keep");
    const std::int32_t age = FileAge(ro);
    ASSERT_TRUE(FileSetAttr(ro, faReadOnly));
    WriteTestFile(dir / "other.txt", "other");

    EXPECT_THROW(TFileStream(ro, TFileStream::Mode::OpenWrite), EFOpenError);
    EXPECT_THROW(TFileStream(ro, TFileStream::Mode::OpenReadWrite), EFOpenError);
    EXPECT_THROW(TFileStream(ro, TFileStream::Mode::Create), EFCreateError);
    EXPECT_FALSE(DeleteFile(ro));
    EXPECT_FALSE(ReplaceFile(dir / "other.txt", ro));
    EXPECT_FALSE(FileSetDate(ro, MinPackedTime));
    EXPECT_EQ(ReadTestFile(ro), "keep");
    EXPECT_EQ(FileAge(ro), age);
    EXPECT_EQ(ReadTestFile(dir / "other.txt"), "other");
    // Reading is allowed, and so is moving the read-only file itself.
    EXPECT_EQ(TFileStream(ro, TFileStream::Mode::OpenRead).ReadRest(), "keep");
    EXPECT_TRUE(ReplaceFile(ro, dir / "other.txt"));
    EXPECT_TRUE(IsReadOnlyFile(dir / "other.txt"));
    // Once writable again, the file can be deleted.
    ASSERT_TRUE(FileSetAttr(dir / "other.txt", 0));
    EXPECT_TRUE(DeleteFile(dir / "other.txt"));
}

TEST(ReadOnlyEmulation, FoldersAreNotProtected) {
    TempDir dir;
    ASSERT_TRUE(CreateDir(dir / "sub"));
    ASSERT_EQ(chmod((dir / "sub").c_str(), 0555), 0);
    // Root may create in it; the emulation does not pretend otherwise.
    EXPECT_NO_THROW(TFileStream(dir / "sub/new.txt", TFileStream::Mode::Create));
    EXPECT_FALSE(IsReadOnlyFile(dir / "sub"));
}

TEST(DeleteAndRename, FollowWindowsRules) {
    TempDir dir;
    WriteTestFile(dir / "a", "A");
    WriteTestFile(dir / "b", "B");
    ASSERT_TRUE(CreateDir(dir / "sub"));
    EXPECT_FALSE(DeleteFile(dir / "sub"));
    EXPECT_FALSE(DeleteFile(dir / "missing"));
    EXPECT_FALSE(RenameFile(dir / "a", dir / "b")) << "rename never replaces";
    EXPECT_EQ(ReadTestFile(dir / "b"), "B");
    EXPECT_TRUE(RenameFile(dir / "a", dir / "c"));
    EXPECT_FALSE(ReplaceFile(dir / "c", dir / "sub"));
    EXPECT_TRUE(ReplaceFile(dir / "c", dir / "b"));
    EXPECT_EQ(ReadTestFile(dir / "b"), "A");
    EXPECT_TRUE(DeleteFile(dir / "b"));
    EXPECT_EQ(FileGetAttr(dir / "b"), -1);
}

TEST(DeleteAndRename, DeletingALinkDeletesTheLinkOnly) {
    TempDir dir;
    WriteTestFile(dir / "target", "T");
    ASSERT_TRUE(FileSetAttr(dir / "target", faReadOnly));
    ASSERT_TRUE(CreateDir(dir / "folder"));
    ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "to-file").c_str()), 0);
    ASSERT_EQ(symlink((dir / "folder").c_str(), (dir / "to-folder").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
    // A link has no read-only state of its own; the target's does not protect the link.
    for (const char* name : {"to-file", "to-folder", "dangling"}) {
        EXPECT_TRUE(DeleteFile(dir / name)) << name;
        EXPECT_EQ(FileGetAttr(dir / name), -1) << name;
    }
    EXPECT_EQ(ReadTestFile(dir / "target"), "T");
    EXPECT_TRUE(DirectoryExists(dir / "folder"));
}

TEST(DeleteAndRename, IsSymbolicLinkLooksAtTheEntryItself) {
    TempDir dir;
    ASSERT_TRUE(CreateDir(dir / "folder"));
    ASSERT_EQ(symlink((dir / "folder").c_str(), (dir / "link").c_str()), 0);
    EXPECT_TRUE(IsSymbolicLink(dir / "link"));
    EXPECT_TRUE(IsSymbolicLink(dir / "link/")) << "a final slash names the link too";
    EXPECT_FALSE(IsSymbolicLink(dir / "folder"));
    EXPECT_FALSE(IsSymbolicLink(dir / "missing"));
    EXPECT_FALSE(IsSymbolicLink(""));
}

TEST(FileDates, SetAndReadBackThePackedTime) {
    TempDir dir;
    WriteTestFile(dir / "f", "");
    const std::int32_t packed = 0x3A4C8B21; // 2009-02-12 17:25:02
    ASSERT_TRUE(FileSetDate(dir / "f", packed));
    EXPECT_EQ(FileAge(dir / "f"), packed);
    EXPECT_EQ(FileAge(dir / "missing"), -1);
    EXPECT_FALSE(FileSetDate(dir / "missing", packed));
    EXPECT_FALSE(FileSetDate(dir / "f", 0)) << "month 0 is no date";
    EXPECT_EQ(FileAge(dir / "f"), packed);
}

TEST(FileDates, TimesOutsideThePackedRangeAreClamped) {
    TempDir dir;
    WriteTestFile(dir / "old", "");
    WriteTestFile(dir / "future", "");
    struct timespec times[2] = {{0, UTIME_OMIT}, {86400 * 365, 0}}; // 1971
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / "old").c_str(), times, 0), 0);
    times[1].tv_sec = 7258118400; // 2200-01-01
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / "future").c_str(), times, 0), 0);
    EXPECT_EQ(FileAge(dir / "old"), MinPackedTime);
    EXPECT_EQ(FileAge(dir / "future"), MaxPackedTime);
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
    const std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(FileExists(folder + "platform_FileSystem_test"));
}

} // namespace
