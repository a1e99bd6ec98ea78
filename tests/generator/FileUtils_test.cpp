/*
 * Checks the generator's file helpers. First come the text routines for URLs, name characters,
 * extensions and trailing slashes. Then come the disk routines that make unique names, test
 * whether a folder is writable, delete a folder's files, copy a file with its date and attributes,
 * and find or delete an album's numbered pages. Disk tests run in fresh TempDir folders, and
 * several change the current directory to try relative names. Links, a FIFO, a file size limit and
 * a TFolderSwapper check that deleting and copying stay in the folder named and leave files beyond
 * links unchanged.
 */
#include "FileAttrs.h"
#include "FileUtils.h"

#include "Exceptions.h"
#include "FileSystem.h"
#include "FolderSwap.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Sets the locale from the environment before any test, so C library character handling follows it
// in every test.
const bool kLocaleSet = std::setlocale(LC_ALL, "") != nullptr;

TEST(FileUtilsText, PathToUrlEncodesEveryByteOutsideTheKeptSet) {
    struct Case {
        std::string In, Out;
    };
    // Every byte outside the kept set becomes % and two uppercase hex digits, one group per byte
    // of a multi-byte character. Letters, digits, "." and "/" stay, while "%", "&", "=", "~", the
    // backslash and the blank are encoded; an empty path gives an empty result.
    const Case Cases[] = {
        {"lvdata/x y.jpg", "lvdata/x%20y.jpg"},
        {"../index.html", "../index.html"},
        {"100%.jpg", "100%25.jpg"},
        {"a&b=c~d", "a%26b%3Dc%7Ed"},
        {"a\\b.jpg", "a%5Cb.jpg"}, // an ordinary character in a Linux name
        {"\xC3\xA5\xC3\xA9", "%C3%A5%C3%A9"},
        {"", ""},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(PathToUrl(C.In), C.Out) << C.In;
    }
}

TEST(FileUtilsText, IsValidFileNameCharAdmitsExactlyTheListedAscii) {
    const std::string Allowed = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                "_.^$~!#%&-{}@()'` ";
    // All 128 ASCII codes are checked, so any character missing from Allowed must be refused.
    for (char32_t C = 0; C < 128; ++C) {
        EXPECT_EQ(IsValidFileNameChar(C), Allowed.find(static_cast<char>(C)) != std::string::npos)
            << "code " << static_cast<int>(C);
    }
    // Only the listed code points above ASCII are admitted; the second list shows others being
    // refused.
    for (char32_t C : {0xE5, 0xE4, 0xF6, 0xC5, 0xC4, 0xD6}) {
        EXPECT_TRUE(IsValidFileNameChar(C)) << static_cast<int>(C);
    }
    for (char32_t C : {0xE9, 0xC9, 0xFC, 0xDF, 0xB4, 0x20AC, 0x80, 0xFF}) {
        EXPECT_FALSE(IsValidFileNameChar(C)) << static_cast<int>(C);
    }
}

TEST(FileUtilsText, IsValidFileNameJudgesABareName) {
    struct Case {
        std::string Name;
        bool Valid;
    };
    // The name is decoded as UTF-8, and every character must pass IsValidFileNameChar. An empty
    // name passes, while a stray byte, a cut sequence or an overlong form makes the name invalid.
    const Case Cases[] = {
        {"My Album (2).html", true},
        {"", true},
        {"a+b.html", false},
        {"a,b", false},
        {"a;b", false},
        {"[a]", false},
        {"C:\\x.html", false},
        {"dir/x.html", false},
        {"a\"b", false},
        {"a<b>", false},
        {"a|b", false},
        {"a*b?", false},
        {"caf\xC3\xA9", false},             // é
        {"\xC3\xA5ngstr\xC3\xB6m", true},   // å, ö
        {"\xC3\x85\xC3\x84\xC3\x96", true}, // Å Ä Ö
        {"\xE5", false},                    // the Latin-1 byte alone is no UTF-8 character
        {"\xC3", false},                    // cut sequence
        {"\xC0\xA0", false},                // overlong blank
        {"tab\there", false},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(IsValidFileName(C.Name), C.Valid) << C.Name;
    }
}

TEST(FileUtilsText, AddBackslashAppendsOneSlash) {
    EXPECT_EQ(AddBackslash("/pics"), "/pics/");
    EXPECT_EQ(AddBackslash("/pics/"), "/pics/");
    // A backslash is no separator here, so a slash is still appended.
    EXPECT_EQ(AddBackslash("a\\"), "a\\/");
}

TEST(FileUtilsText, ExtensionAndBaseName) {
    struct Case {
        std::string Path, Ext, Base;
    };
    // The extension runs from the last dot of the final name part to its end. So a dot in a folder
    // name is ignored, a name that starts with its only dot is all extension, and a trailing dot
    // gives ".".
    const Case Cases[] = {
        {"/p/bg.jpg", ".jpg", "bg"},
        {"photo.tar.gz", ".gz", "photo.tar"},
        {"README", "", "README"},
        {".htaccess", ".htaccess", ""},
        {"/p.d/name", "", "name"},
        {"/p/", "", ""},
        {"a.", ".", "a"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(ExtractFileExt(C.Path), C.Ext) << C.Path;
        EXPECT_EQ(ExtractBaseName(C.Path), C.Base) << C.Path;
    }
}

class FileUtilsDisk : public ::testing::Test {
protected:
    TempDir T;
};

TEST_F(FileUtilsDisk, MakeUniqueFileNameNumbersFromTheOriginalName) {
    struct Case {
        std::vector<std::string> Taken;
        std::string Name, Expected;
    };
    // Numbering counts up from the name as given: x (1).jpg alone leaves x.jpg free, and X.JPG
    // takes it because case is ignored. The number goes before the extension, so .htaccess becomes
    // " (1).htaccess".
    const Case Cases[] = {
        {{}, "x.jpg", "x.jpg"},
        {{"x.jpg", "x (1).jpg", "x (2).jpg"}, "x.jpg", "x (3).jpg"},
        {{"x (1).jpg"}, "x.jpg", "x.jpg"},
        {{"X.JPG"}, "x.jpg", "x (1).jpg"},
        {{"photo.tar.gz"}, "photo.tar.gz", "photo.tar (1).gz"},
        {{"README"}, "README", "README (1)"},
        {{".htaccess"}, ".htaccess", " (1).htaccess"},
    };
    for (const Case& C : Cases) {
        TempDir D;
        for (const std::string& Name : C.Taken) {
            WriteTestFile(D / Name, "");
        }
        EXPECT_EQ(MakeUniqueFileName(D / C.Name), D / C.Expected) << C.Name;
    }
    MakeTestDir(T / "folder.jpg"); // a folder of that name is not taken
    EXPECT_EQ(MakeUniqueFileName(T / "folder.jpg"), T / "folder.jpg");
    WriteTestFile(T / "bg.jpg", "");
    ::chdir(T.Path().c_str()); // relative names resolve against the current directory
    EXPECT_EQ(MakeUniqueFileName("bg.jpg"), "bg (1).jpg");
}

TEST_F(FileUtilsDisk, IsDirectoryWritableLeavesNothingAndNeverTouchesAProbeThatWasThere) {
    // The probe leaves nothing behind in an empty folder.
    EXPECT_TRUE(IsDirectoryWritable(T.Folder()));
    EXPECT_TRUE(std::filesystem::is_empty(T.Folder()));

    WriteTestFile(T / "tmp.tmp", "keep");
    // A file already under the probe's name keeps its content, and no numbered probe is left
    // beside it.
    EXPECT_TRUE(IsDirectoryWritable(T.Path())); // without "/"
    EXPECT_EQ(ReadTestFile(T / "tmp.tmp"), "keep");
    EXPECT_FALSE(TestPathExists(T / "tmp (1).tmp"));
}

TEST_F(FileUtilsDisk, IsDirectoryWritableFailsWhereNoProbeCanBeMade) {
    // A folder holds the probe's name, so no probe file can be made there.
    MakeTestDir(T / "sub/tmp.tmp"); // a folder under the probe's name
    EXPECT_FALSE(IsDirectoryWritable(T / "sub"));
    WriteTestFile(T / "plain", ""); // a file where the folder should be (fails for root too)
    EXPECT_FALSE(IsDirectoryWritable(T / "plain"));
    EXPECT_FALSE(IsDirectoryWritable(T / "missing"));
}

TEST_F(FileUtilsDisk, DeleteDirFilesKeepsFoldersAndTriesEveryFile) {
    WriteTestFile(T / "a.jpg", "a");
    WriteTestFile(T / "noext", "b");
    WriteTestFile(T / ".hidden", "c");
    WriteTestFile(T / "imgdesc.dat", "a.jpg|x\r\n");
    MakeTestDir(T / "sub");
    WriteTestFile(T / "sub/inner.jpg", "d");
    // Every file goes, hidden and extensionless ones too, while subfolders and their contents
    // stay.
    EXPECT_TRUE(DeleteDirFiles(T.Folder()));
    EXPECT_FALSE(TestPathExists(T / "a.jpg"));
    EXPECT_FALSE(TestPathExists(T / "noext"));
    EXPECT_FALSE(TestPathExists(T / ".hidden"));
    EXPECT_FALSE(TestPathExists(T / "imgdesc.dat"));
    EXPECT_TRUE(TestPathExists(T / "sub/inner.jpg"));

    WriteTestFile(T / "b1.jpg", "");
    WriteTestFile(T / "b2.jpg", "");
    WriteTestFile(T / "b3.jpg", "");
    ASSERT_TRUE(FileSetAttr(T / "b2.jpg", faReadOnly));
    // The read-only file is kept and makes the result false, but the other files still go.
    EXPECT_FALSE(DeleteDirFiles(T.Folder()));
    EXPECT_FALSE(TestPathExists(T / "b1.jpg"));
    EXPECT_TRUE(TestPathExists(T / "b2.jpg"));
    EXPECT_FALSE(TestPathExists(T / "b3.jpg"));

    // A missing folder counts as success, and a trailing slash names the same folder.
    EXPECT_TRUE(DeleteDirFiles(T / "missing"));
    EXPECT_TRUE(DeleteDirFiles(T / "sub/")); // ends with "/"
    EXPECT_FALSE(TestPathExists(T / "sub/inner.jpg"));
}

TEST_F(FileUtilsDisk, DeleteDirFilesNeverReachesThroughALink) {
    MakeTestDir(T / "elsewhere");
    WriteTestFile(T / "elsewhere/keep.jpg", "k");
    WriteTestFile(T / "target.jpg", "t");
    ASSERT_EQ(::symlink((T / "elsewhere").c_str(), (T / "thumbs").c_str()), 0);
    for (const std::string& Dir : {T / "thumbs", T / "thumbs/"}) {
        // A folder reached through a link is refused with or without the trailing slash, and the
        // linked folder keeps its file.
        EXPECT_FALSE(DeleteDirFiles(Dir)) << Dir;
    }
    EXPECT_EQ(ReadTestFile(T / "elsewhere/keep.jpg"), "k");

    // Links inside the folder go themselves; what they lead to stays.
    MakeTestDir(T / "real");
    ASSERT_EQ(::symlink((T / "target.jpg").c_str(), (T / "real/link.jpg").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (T / "real/dangling.jpg").c_str()), 0);
    DeleteDirFiles(T / "real/");
    EXPECT_TRUE(std::filesystem::is_empty(T / "real"));
    EXPECT_EQ(ReadTestFile(T / "target.jpg"), "t");
}

// The thumbnail folder lvdata of T/pics, a folder of files elsewhere, and a link to that
// folder beside lvdata for a neighbour to swap in.
class SwappedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        MakeTestDir(Pics + "lvdata");
        MakeTestDir(T / "elsewhere");
        for (const std::string& Name : OutsideNames) {
            WriteTestFile(T / "elsewhere/" + Name, "not the album's");
        }
        ASSERT_EQ(::symlink((T / "elsewhere").c_str(), (Pics + "swap").c_str()), 0);
        // The real thumbnail folder under whatever name it has at the moment.
        Thumbs = ::open((Pics + "lvdata").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(Thumbs, 0);
    }
    void TearDown() override { ::close(Thumbs); }
    // openat on the held descriptor creates the files in the real thumbnail folder even while
    // lvdata names the link.
    void FillThumbs() const {
        for (const char* Name : {"a.jpg", "b.html", "tmp.tmp", "imgdesc.dat"}) {
            const int Fd = ::openat(Thumbs, Name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ASSERT_GE(Fd, 0);
            ::close(Fd);
        }
    }
    // Counts outside files that still hold their original text, so any deletion or overwrite
    // through the link lowers the count.
    std::size_t OutsideLeft() const {
        std::size_t Left = 0;
        for (const std::string& Name : OutsideNames) {
            Left += ReadTestFile(T / "elsewhere/" + Name) == "not the album's" ? 1 : 0;
        }
        return Left;
    }

    const std::vector<std::string> OutsideNames = {"a.jpg", "tmp.tmp", "photo.jpg", "notes.txt"};
    TempDir T;
    const std::string Pics = T / "pics/";
    int Thumbs = -1;
};

TEST_F(SwappedFolder, CleaningHoldsWhileTheFolderIsSwappedForALink) {
    int Cleaned = 0;
    int Refused = 0;
    {
        const TFolderSwapper Neighbour(Pics + "lvdata", Pics + "swap");
        // Each of the 500 rounds races the swapper: it refills the real folder, cleans by name and
        // checks that nothing outside changed.
        for (int Run = 0; Run < 500; ++Run) {
            FillThumbs();
            if (DeleteDirFiles(Pics + "lvdata/")) {
                ++Cleaned;
            } else {
                ++Refused;
            }
            ASSERT_EQ(OutsideLeft(), OutsideNames.size()) << "run " << Run;
        }
        EXPECT_GT(Neighbour.Swaps(), 0);
    }
    // Both states were met: the folder itself (cleaned) and the link (not cleaned).
    EXPECT_GT(Cleaned, 0);
    EXPECT_GT(Refused, 0);
    EXPECT_EQ(OutsideLeft(), OutsideNames.size());
}

TEST_F(SwappedFolder, TheProbeIsDeletedWhereItWasMade) {
    {
        const TFolderSwapper Neighbour(Pics + "lvdata", Pics + "swap");
        for (int Run = 0; Run < 500; ++Run) {
            // Elsewhere already holds tmp.tmp, the probe's name, so a probe made or deleted
            // through the link would change OutsideLeft.
            IsDirectoryWritable(Pics + "lvdata");
            ASSERT_EQ(OutsideLeft(), OutsideNames.size()) << "run " << Run;
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(Pics + "lvdata")) << "no probe left";
    // Elsewhere must still hold exactly its four files, so no probe was left there either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(T / "elsewhere"), {}),
              static_cast<long>(OutsideNames.size()));
}

TEST_F(FileUtilsDisk, DeleteDirFilesRaisesAsTheListingDoesAndDeletesNothing) {
    WriteTestFile(T / "a.jpg", "a");
    ASSERT_EQ(::symlink("nowhere", (T / "imgdesc.dat").c_str()), 0);
    try {
        // A dangling link named imgdesc.dat cannot be opened. The routine raises EFOpenError with
        // the bare name before deleting anything, so a.jpg survives.
        DeleteDirFiles(T.Path());
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& E) {
        EXPECT_EQ(E.Message(), "Cannot open file imgdesc.dat");
    }
    EXPECT_TRUE(TestPathExists(T / "a.jpg"));
}

TEST_F(FileUtilsDisk, CopyFileToCopiesContentDateAndAttributes) {
    // Adds fields at bits 11, 5 and 0 to the packed day used in the item tests, and FileAge must
    // give back the whole value unchanged.
    const std::int32_t Packed = (21 << 25) | (2 << 21) | (1 << 16) | (12 << 11) | (34 << 5) | 28;
    // The sizes cover empty and one-byte files, plus sizes just below, at and above 8192 bytes and
    // its multiples.
    for (std::size_t Size : {0u, 1u, 8191u, 8192u, 8193u, 3u * 8192u, 20000u}) {
        SCOPED_TRACE(Size);
        const std::string Src = T / ("src" + std::to_string(Size));
        const std::string Dst = T / ("dst" + std::to_string(Size));
        WriteTestFile(Src, PatternBytes(Size));
        ASSERT_TRUE(FileSetDate(Src, Packed));
        CopyFileTo(Src, Dst);
        EXPECT_EQ(ReadTestFile(Dst), PatternBytes(Size));
        EXPECT_EQ(FileAge(Dst), Packed);
        // A writable source gives a writable copy.
        EXPECT_FALSE(IsReadOnlyFile(Dst));
    }
    // A read-only source gives a read-only copy that still carries the date.
    WriteTestFile(T / "ro.jpg", "data");
    ASSERT_TRUE(FileSetDate(T / "ro.jpg", Packed));
    ASSERT_TRUE(FileSetAttr(T / "ro.jpg", faReadOnly));
    CopyFileTo(T / "ro.jpg", T / "ro copy.jpg");
    EXPECT_TRUE(IsReadOnlyFile(T / "ro copy.jpg"));
    EXPECT_EQ(FileAge(T / "ro copy.jpg"), Packed);
    EXPECT_EQ(ReadTestFile(T / "ro copy.jpg"), "data");

    // An existing writable destination is emptied and replaced.
    WriteTestFile(T / "long.txt", std::string(10000, 'z'));
    // Copying over a longer writable file leaves only the new content, with nothing of the old
    // tail.
    CopyFileTo(T / "ro.jpg", T / "long.txt");
    EXPECT_EQ(ReadTestFile(T / "long.txt"), "data");
}

TEST_F(FileUtilsDisk, ACopyNeverCarriesSetuidSetgidOrSticky) {
    // As cp without -p: the copy belongs to whoever copies, so the bits would lend them the
    // rights of the copier. The permission bits themselves are kept.
    for (const mode_t Mode : {04755, 02755, 06777, 01777, 07644}) {
        SCOPED_TRACE(Mode);
        const std::string Src = T / "special";
        const std::string Dst = T / "special copy";
        WriteTestFile(Src, "#!/bin/sh\n");
        ASSERT_EQ(::chmod(Src.c_str(), Mode), 0);
        CopyFileTo(Src, Dst);
        struct stat St{};
        ASSERT_EQ(::stat(Dst.c_str(), &St), 0);
        // Only the permission bits survive: 07644 is copied as 0644 and 06777 as 0777.
        EXPECT_EQ(St.st_mode & 07777, Mode & 0777);
        std::filesystem::remove(Src);
        std::filesystem::remove(Dst);
    }
}

// Turns the exception into its message; "(no error)" makes a missing exception show up as a
// mismatch instead of passing.
std::string MessageOf(const std::string& Src, const std::string& Dst) {
    try {
        CopyFileTo(Src, Dst);
    } catch (const Exception& E) {
        return E.Message();
    }
    return "(no error)";
}

TEST_F(FileUtilsDisk, CopyFileToNamesTheFileThatFailed) {
    ::chdir(T.Path().c_str());
    WriteTestFile(T / "src.jpg", "data");
    // An open failure names the source as passed, relative; a folder cannot be opened as a source
    // either.
    EXPECT_EQ(MessageOf("missing.jpg", "out.jpg"), "Cannot open file missing.jpg");
    EXPECT_FALSE(TestPathExists(T / "out.jpg"));
    MakeTestDir(T / "folder.jpg");
    EXPECT_EQ(MessageOf("folder.jpg", "out.jpg"), "Cannot open file folder.jpg");

    WriteTestFile(T / "ro.jpg", "old");
    ASSERT_TRUE(FileSetAttr(T / "ro.jpg", faReadOnly));
    // A read-only destination is refused and keeps its old content. Create messages name the
    // destination as an absolute path, resolved against the current directory with "." and ".."
    // removed.
    EXPECT_EQ(MessageOf("src.jpg", "ro.jpg"), "Cannot create file " + T / "ro.jpg");
    EXPECT_EQ(ReadTestFile(T / "ro.jpg"), "old");
    EXPECT_EQ(MessageOf("src.jpg", "./sub/../nofolder/x.jpg"),
              "Cannot create file " + T / "nofolder/x.jpg");
    // Copying a file onto itself would empty it.
    EXPECT_EQ(MessageOf("src.jpg", T / "src.jpg"), "Cannot create file " + T / "src.jpg");
    EXPECT_EQ(ReadTestFile(T / "src.jpg"), "data");
    // The errors are thrown as EFOpenError for the source and EFCreateError for the destination.
    EXPECT_THROW(CopyFileTo("missing.jpg", "out.jpg"), EFOpenError);
    EXPECT_THROW(CopyFileTo("src.jpg", "ro.jpg"), EFCreateError);
}

TEST_F(FileUtilsDisk, CopyFileToReportsAFailedWriteInsteadOfATruncatedCopy) {
    WriteTestFile(T / "big.bin", PatternBytes(20000));
    // A device is never opened to be written.
    EXPECT_EQ(MessageOf(T / "big.bin", "/dev/full"), "Cannot create file /dev/full");

    // A file size limit: the copy stops after 10000 bytes.
    EXPECT_EQ(WithFileSizeLimit(10000,
                                [&] {
                                    // Gives 0 only when the copy reports the write error, so any
                                    // other message, or none, fails the check.
                                    return MessageOf(T / "big.bin", T / "copy.bin") ==
                                                   "Stream write error"
                                               ? 0
                                               : 1;
                                }),
              0);
    EXPECT_FALSE(TestPathExists(T / "copy.bin")) << "no half copy";
    // After the refused copy, big.bin is still the folder's only entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(T.Path()), {}), 1);
}

TEST_F(FileUtilsDisk, CopyFileToReplacesALinkAndNeverOpensASpecialFile) {
    WriteTestFile(T / "bg.jpg", "background");
    WriteTestFile(T / "outside.txt", "not the album's");
    ASSERT_EQ(::symlink((T / "outside.txt").c_str(), (T / "link.jpg").c_str()), 0);
    CopyFileTo(T / "bg.jpg", T / "link.jpg");
    // The link itself is replaced by a regular file, and the file it pointed at keeps its text.
    EXPECT_FALSE(std::filesystem::is_symlink(T / "link.jpg"));
    EXPECT_EQ(ReadTestFile(T / "link.jpg"), "background");
    EXPECT_EQ(ReadTestFile(T / "outside.txt"), "not the album's");

    ASSERT_EQ(::mkfifo((T / "fifo.jpg").c_str(), 0644), 0);
    // A FIFO is refused as a destination and stays a FIFO.
    EXPECT_EQ(MessageOf(T / "bg.jpg", T / "fifo.jpg"), "Cannot create file " + T / "fifo.jpg");
    EXPECT_TRUE(std::filesystem::is_fifo(T / "fifo.jpg"));
}

TEST_F(FileUtilsDisk, CopyFileToReportsAFailedRead) {
    // Reading this file fails with an I/O error at once.
    EXPECT_EQ(MessageOf("/proc/self/mem", T / "mem.bin"), "Stream read error");
}

TEST_F(FileUtilsDisk, FileSizeOfGivesTheFirstMatchOrZero) {
    WriteTestFile(T / "a.jpg", std::string(1234, 'x'));
    // Names match without case and may hold wildcards; the size of the first match is returned.
    EXPECT_EQ(FileSizeOf(T / "a.jpg"), 1234);
    EXPECT_EQ(FileSizeOf(T / "A.JPG"), 1234);
    EXPECT_EQ(FileSizeOf(T / "*.jpg"), 1234);
    // A missing name or a folder gives 0.
    EXPECT_EQ(FileSizeOf(T / "b.jpg"), 0);
    MakeTestDir(T / "d.jpg");
    EXPECT_EQ(FileSizeOf(T / "d.jpg"), 0);
}

// Two sibling folders let tests tell the folder of the path apart from the current directory or a
// link target.
class PrefixedFiles : public ::testing::Test {
protected:
    TempDir Root;
    std::string Pics = Root / "pics/";
    std::string Other = Root / "other/";
    void SetUp() override {
        MakeTestDir(Pics);
        MakeTestDir(Other);
    }
};

TEST_F(PrefixedFiles, FindAndDeleteOnlyInThePathsFolder) {
    WriteTestFile(Pics + "INDEX003.HTML", "");
    WriteTestFile(Pics + "index.htm", "");
    WriteTestFile(Pics + "myindex.html", "");
    WriteTestFile(Other + "INDEX003.HTML", "");
    WriteTestFile(Other + "index.html", "");
    ::chdir(Other.c_str()); // the current directory is another folder with matching names
    // The base name with the .html extension matches numbered pages in any letter case, such as
    // INDEX003.HTML, but not index.htm or myindex.html, and only in the folder of the path.
    EXPECT_TRUE(PrefixedFilesExist(Pics + "index.html"));
    EXPECT_TRUE(DeletePrefixedFiles(Pics + "index.html"));
    EXPECT_FALSE(TestPathExists(Pics + "INDEX003.HTML"));
    EXPECT_TRUE(TestPathExists(Pics + "index.htm"));
    EXPECT_TRUE(TestPathExists(Pics + "myindex.html"));
    EXPECT_TRUE(TestPathExists(Other + "INDEX003.HTML"));
    EXPECT_TRUE(TestPathExists(Other + "index.html"));
    EXPECT_FALSE(PrefixedFilesExist(Pics + "index.html"));
    EXPECT_TRUE(DeletePrefixedFiles(Pics + "index.html")); // nothing left: still True
}

TEST_F(PrefixedFiles, MatchesTheNameItselfAndNumberedPages) {
    for (const char* Name : {"index.html", "index001.html", "index002.html", "index-old.html"}) {
        WriteTestFile(Pics + Name, "");
    }
    MakeTestDir(Pics + "index_dir.html");
    // Anything that starts with the base name and ends in the extension goes, index-old.html too;
    // only the folder survives.
    EXPECT_TRUE(DeletePrefixedFiles(Pics + "index.html"));
    EXPECT_TRUE(std::filesystem::is_directory(Pics + "index_dir.html"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Pics), {}), 1);
}

TEST_F(PrefixedFiles, AnEmptyBaseNameMatchesNothing) {
    WriteTestFile(Pics + "a.html", "");
    WriteTestFile(Pics + ".html", "");
    // A path ending in "/" and a path whose name is only ".html" both have an empty base name.
    for (const std::string& Path : {Pics, Pics + ".html"}) {
        EXPECT_FALSE(PrefixedFilesExist(Path)) << Path;
        EXPECT_TRUE(DeletePrefixedFiles(Path)) << Path;
    }
    EXPECT_TRUE(TestPathExists(Pics + "a.html"));
    EXPECT_TRUE(TestPathExists(Pics + ".html"));
}

TEST_F(PrefixedFiles, ALinkAmongTheEarlierPagesGoesAndItsTargetStays) {
    WriteTestFile(Other + "index002.html", "not this album's");
    ASSERT_EQ(::symlink((Other + "index002.html").c_str(), (Pics + "index002.html").c_str()), 0);
    // The link among the pages is removed, not followed.
    EXPECT_TRUE(DeletePrefixedFiles(Pics + "index.html"));
    EXPECT_FALSE(std::filesystem::is_symlink(Pics + "index002.html"));
    EXPECT_EQ(ReadTestFile(Other + "index002.html"), "not this album's");
}

TEST_F(PrefixedFiles, AFolderTheUserNamedThroughALinkIsThatFolder) {
    WriteTestFile(Other + "index001.html", "");
    WriteTestFile(Other + "photo.jpg", "");
    ASSERT_EQ(::symlink(Other.c_str(), (Root / "named").c_str()), 0);
    // Unlike DeleteDirFiles, a link in the path's folder part is followed, and a missing folder is
    // no error.
    EXPECT_TRUE(PrefixedFilesExist(Root / "named/index.html"));
    EXPECT_TRUE(DeletePrefixedFiles(Root / "named/index.html"));
    EXPECT_FALSE(TestPathExists(Other + "index001.html"));
    EXPECT_TRUE(TestPathExists(Other + "photo.jpg"));
    EXPECT_TRUE(DeletePrefixedFiles(Root / "missing/index.html"));
}

TEST_F(PrefixedFiles, AFailedDeleteGivesFalseAndTheOthersGo) {
    WriteTestFile(Pics + "index001.html", "");
    WriteTestFile(Pics + "index002.html", "");
    WriteTestFile(Pics + "index003.html", "");
    ASSERT_TRUE(FileSetAttr(Pics + "index002.html", faReadOnly));
    // A read-only page gives false, but the other pages are still deleted.
    EXPECT_FALSE(DeletePrefixedFiles(Pics + "index.html"));
    EXPECT_FALSE(TestPathExists(Pics + "index001.html"));
    EXPECT_TRUE(TestPathExists(Pics + "index002.html"));
    EXPECT_FALSE(TestPathExists(Pics + "index003.html"));
}

TEST_F(FileUtilsDisk, AnyFileExistsTakesTheMasksAsWritten) {
    WriteTestFile(T / "a.JPG", "");
    MakeTestDir(T / "d.png");
    ::chdir(T.Path().c_str());
    struct Case {
        std::string Masks;
        bool Found;
    };
    // Masks are split at "|" with no trimming, so " *.jpg" looks for a leading blank. Empty masks
    // are skipped, matching ignores case, folders do not count, and relative masks use the current
    // directory.
    const Case Cases[] = {
        {"*.bmp|*.jpg", true},   {"*.bmp| *.jpg", false}, {"", false},
        {"||", false},           {"*.bmp||*.jpg", true},  {"*.png", false}, // a folder
        {"*.bmp|*.jpeg", false}, {"a.jpg", true},         {T / "*.jpg", true},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(AnyFileExists(C.Masks), C.Found) << "'" << C.Masks << "'";
    }
}

} // namespace
