/*
 * Tests CDir, which lists the files of a folder that match a '|'-separated list of masks and opens
 * a named description file in that folder. It also covers CDir's sorting, its lookup by name and
 * the token helpers for mask and description lines. Each Listing test starts from a fresh
 * temporary folder holding four small files whose content is their own name, so their sizes are
 * known. The Sorting rows overwrite size, time and path fields in memory after listing, then sort
 * and compare the names. Several tests change the current directory and check that building a list
 * leaves it where it was.
 */
#include "FileAttrs.h"
#include "clsDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>

#include "CaseNames.h"
#include "Exceptions.h"
#include "FileSystem.h"
#include "TestFiles.h"

namespace {

// Set during static initialisation so that case folding follows the environment's locale. The
// beyond-ASCII FindFile test asserts that the call succeeded, instead of failing for an unclear
// reason.
const bool kLocaleSet = std::setlocale(LC_ALL, "") != nullptr;

// Reduces each entry's full path to its name part, in list order, so the expectations do not
// depend on the temporary folder's path.
std::vector<std::string> Names(const CDir& List) {
    std::vector<std::string> Names;
    for (int I = 0; I < List.Count(); ++I) {
        Names.push_back(ExtractFileName(List.Items(I).FFileName));
    }
    return Names;
}

class Listing : public ::testing::Test {
protected:
    void SetUp() override {
        // Each file holds its own name as content, so c.bmp is five bytes long, which the FSize
        // check relies on.
        for (const char* Name : {"b.JPG", "a.png", "c.bmp", "notes.txt"}) {
            WriteTestFile(Dir / Name, Name);
        }
    }
    TempDir Dir;
};

TEST_F(Listing, MaskOrderFirstWithAbsolutePaths) {
    // Entries come mask by mask in the order the masks are given, not alphabetically. The *.jpg
    // mask also takes b.JPG, so matching ignores case, and notes.txt matches no mask. The sort
    // kind is 0 before any Sort.
    const CDir List(Dir.Path(), "*.bmp|*.jpg|*.jpeg|*.png", "imgdesc.dat");
    EXPECT_EQ(Names(List), (std::vector<std::string>{"c.bmp", "b.JPG", "a.png"}));
    EXPECT_EQ(List.Items(0).FFileName, Dir / "c.bmp");
    EXPECT_EQ(List.Items(1).FFileName, Dir / "b.JPG");
    EXPECT_EQ(List.CurrentSortKind(), 0);
    EXPECT_EQ(List.Dir(), Dir.Path());
    EXPECT_EQ(List.Masks(), "*.bmp|*.jpg|*.jpeg|*.png");
    EXPECT_EQ(List.DescFile(), "imgdesc.dat");
}

TEST_F(Listing, FieldsComeFromTheDirectoryEntry) {
    // The date and attribute are set on disk first, to show that FTime and FAttr come from the
    // directory entry. faArchive appears alongside the faReadOnly that was set.
    ASSERT_TRUE(FileSetDate(Dir / "c.bmp", 0x3A4C8B21));
    ASSERT_TRUE(FileSetAttr(Dir / "c.bmp", faReadOnly));
    const CDir List(Dir.Path(), "*.bmp", "imgdesc.dat");
    ASSERT_EQ(List.Count(), 1);
    const CFile& F = List.Items(0);
    EXPECT_EQ(F.FSize, 5);
    EXPECT_EQ(F.FTime, 0x3A4C8B21);
    EXPECT_EQ(F.FAttr, faArchive | faReadOnly);
    // No imgdesc.dat was written, so the index, page, thumbnail and description fields all stay
    // empty.
    EXPECT_EQ(F.FIndexFileName, "");
    EXPECT_EQ(F.FHtmlFileName, "");
    EXPECT_EQ(F.FThumbFileName, "");
    EXPECT_EQ(F.FDescription, "");
}

TEST_F(Listing, BlanksAndControlCharactersAroundMasksAreDropped) {
    const std::vector<std::string> Expected{"c.bmp", "b.JPG", "a.png"};
    // Three spellings of the same mask list: blanks and tabs padding each mask, empty masks from
    // doubled, leading or trailing separators, and control characters at the ends of a mask. Every
    // spelling must list the same three files.
    for (const char* Masks : {" *.bmp |\t*.jpg\t| *.jpeg |  *.png  ", "||*.bmp|*.jpg||*.png|",
                              "\x01*.bmp\x1F|*.jpg|*.png"}) {
        const CDir List(Dir.Path(), Masks, "imgdesc.dat");
        EXPECT_EQ(Names(List), Expected) << Masks;
    }
}

TEST_F(Listing, AFileMatchingTwoMasksIsListedTwice) {
    // Entries are not deduplicated: each mask scan adds its own entry, and *.jpg matches the
    // upper-case name as well.
    const CDir List(Dir.Path(), "*.jpg|*.JPG|b.*", "imgdesc.dat");
    EXPECT_EQ(Names(List), (std::vector<std::string>{"b.JPG", "b.JPG", "b.JPG"}));
}

TEST_F(Listing, FoldersAreSkippedAndHiddenFilesListed) {
    // A folder whose name matches the mask must not be listed, while a dot file must be listed
    // with faHidden set.
    ASSERT_TRUE(CreateDir(Dir / "x.jpg"));
    WriteTestFile(Dir / ".hidden.jpg", "");
    CDir List(Dir.Path(), "*.jpg", "imgdesc.dat");
    // Sorting by name puts the dot file first, which gives a fixed index for checking its
    // attribute.
    List.Sort(1);
    EXPECT_EQ(Names(List), (std::vector<std::string>{".hidden.jpg", "b.JPG"}));
    EXPECT_EQ(List.Items(0).FAttr, faArchive | faHidden);
}

TEST_F(Listing, EveryFileMatchesStarDotStar) {
    WriteTestFile(Dir / "README", "");
    // A file with no extension still matches *.*, so all five files are counted.
    CDir List(Dir.Path(), "*.*", "imgdesc.dat");
    EXPECT_EQ(List.Count(), 5);
    EXPECT_GE(List.FindFile("README"), 0);
}

TEST_F(Listing, MissingFoldersGiveAnEmptyListAndKeepTheCurrentDirectory) {
    TempDir Elsewhere;
    ASSERT_TRUE(SetCurrentDir(Elsewhere.Path()));
    // A missing folder, an empty name and a path that names a file all give an empty list, not an
    // error.
    for (const std::string& Folder : {Dir / "missing", std::string(), Dir / "c.bmp"}) {
        const CDir List(Folder, "*.*", "imgdesc.dat");
        EXPECT_EQ(List.Count(), 0) << Folder;
        EXPECT_EQ(GetCurrentDir(), Elsewhere.Path());
    }
    // An existing but empty folder also gives zero entries. The last listing succeeds and still
    // leaves the current directory unchanged.
    const CDir Empty(Elsewhere.Path(), "*.*", "imgdesc.dat");
    EXPECT_EQ(Empty.Count(), 0);
    const CDir Listed(Dir.Path(), "*.png", "imgdesc.dat");
    EXPECT_EQ(Listed.Count(), 1);
    EXPECT_EQ(GetCurrentDir(), Elsewhere.Path());
}

TEST_F(Listing, ARemovedCurrentDirectoryIsCurrentAgainAfterwards) {
    // The folder itself is restored, not a name: a removed one has no name to go back to.
    TempDir Gone;
    ASSERT_TRUE(SetCurrentDir(Gone.Path()));
    struct stat Before{};
    ASSERT_EQ(stat(".", &Before), 0);
    ASSERT_EQ(rmdir(Gone.Path().c_str()), 0);
    const CDir List(Dir.Path(), "*.png", "imgdesc.dat");
    EXPECT_EQ(List.Count(), 1);
    // A dangling link named as the description file makes this second listing throw, so the
    // restore is also checked on the error path.
    ASSERT_EQ(symlink("nowhere", (Dir / "imgdesc.dat").c_str()), 0);
    EXPECT_THROW(CDir(Dir.Path(), "*.png", "imgdesc.dat"), EFOpenError);
    // Comparing the inode and device of '.' before and after shows that the same directory is
    // current again after both listings.
    struct stat After{};
    ASSERT_EQ(stat(".", &After), 0);
    EXPECT_EQ(After.st_ino, Before.st_ino);
    EXPECT_EQ(After.st_dev, Before.st_dev);
    ASSERT_TRUE(CreateDir(Gone.Path())); // for the folder's own clean-up
}

TEST_F(Listing, ARelativeFolderResolvesAgainstTheCurrentDirectory) {
    ASSERT_TRUE(CreateDir(Dir / "sub"));
    WriteTestFile(Dir / "sub/p.png", "");
    ASSERT_TRUE(SetCurrentDir(Dir.Path()));
    // The entry still gets an absolute path, built from the folder as resolved against the current
    // directory.
    const CDir List("sub/", "*.png", "imgdesc.dat");
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Items(0).FFileName, Dir / "sub/p.png");
    EXPECT_EQ(GetCurrentDir(), Dir.Path());
}

TEST_F(Listing, ADescriptionFileThatCannotBeOpenedEndsTheListing) {
    // A link to nothing exists in the folder but cannot be opened, even by root.
    ASSERT_EQ(symlink("nowhere", (Dir / "imgdesc.dat").c_str()), 0);
    TempDir Elsewhere;
    ASSERT_TRUE(SetCurrentDir(Elsewhere.Path()));
    try {
        CDir List(Dir.Path(), "*.*", "imgdesc.dat");
        FAIL() << "no error";
    } catch (const EFOpenError& E) {
        // The message names the description file without its folder.
        EXPECT_EQ(E.Message(), "Cannot open file imgdesc.dat");
    }
    EXPECT_EQ(GetCurrentDir(), Elsewhere.Path());
}

TEST_F(Listing, ItemsOutsideTheListRaiseTheListError) {
    const CDir List(Dir.Path(), "*.png", "imgdesc.dat");
    // Negative and past-the-end indexes both raise EListError, with the index in the message. For
    // this one-entry list, 1 is already out of range.
    for (const int Index : {-1, 1, 1000}) {
        try {
            List.Items(Index);
            FAIL() << Index;
        } catch (const EListError& E) {
            EXPECT_EQ(E.Message(), "List index out of bounds (" + std::to_string(Index) + ")");
        }
    }
    // The entry is the object itself.
    List.Items(0).FDescription = "changed";
    EXPECT_EQ(List.Items(0).FDescription, "changed");
}

TEST_F(Listing, FindFileComparesTheFileNamePartWithoutCase) {
    WriteTestFile(Dir / "pic.jpg", "");
    const CDir List(Dir.Path(), "*.png|*.jpg|pic.*", "imgdesc.dat");
    ASSERT_EQ(Names(List), (std::vector<std::string>{"a.png", "b.JPG", "pic.jpg", "pic.jpg"}));
    // Only the name part of the argument counts and case is ignored, so a path in another folder
    // matches. The earlier of the two pic.jpg entries, index 2, is returned.
    EXPECT_EQ(List.FindFile("/some/other/folder/PIC.jpg"), 2) << "first of two entries";
    EXPECT_EQ(List.FindFile("b.jpg"), 1);
    // An empty name, a bare folder, an unlisted file and a name with a leading blank all give -1,
    // so no blanks are trimmed here.
    EXPECT_EQ(List.FindFile(""), -1);
    EXPECT_EQ(List.FindFile("/folder/"), -1);
    EXPECT_EQ(List.FindFile("c.bmp"), -1);
    EXPECT_EQ(List.FindFile(" a.png"), -1);
    const CDir Empty(Dir / "missing", "*.*", "imgdesc.dat");
    EXPECT_EQ(Empty.FindFile("a.png"), -1);
}

TEST(FindFile, UpperCasesLettersBeyondAscii) {
    // Case folding of non-ASCII letters depends on the locale set by kLocaleSet.
    ASSERT_TRUE(kLocaleSet);
    TempDir Dir;
    WriteTestFile(Dir / "\xC3\xA5r.jpg", ""); // år.jpg
    const CDir List(Dir.Path(), "*.jpg", "imgdesc.dat");
    EXPECT_EQ(List.FindFile("\xC3\x85R.JPG"), 0);
}

// One row per sort kind: the names in the expected order.
struct SortCase {
    const char* Case;
    // A plain int, so that numbers with no ordering meaning, such as 9 and 255, can be cast to
    // SortKind.
    int Kind;
    std::vector<std::string> Order;
};

class Sorting : public ::testing::TestWithParam<SortCase> {};

TEST_P(Sorting, OrdersByTheKindsKey) {
    TempDir Dir;
    struct Row {
        const char* Name;
        std::int32_t Size, Time;
        const char* Thumb;
        const char* Html;
    };
    // The values give each kind a distinct order. Sizes and times are compared as signed, so -5
    // and -100 come first. Names are compared upper-cased: '_' (0x5F) follows 'B' (0x42), which
    // puts _c.jpg after b.jpg. Thumbnail paths are compared by bytes and case-sensitively: B < Z <
    // a < the byte 0xC3. Page paths are compared as strings, so "" < x1 < x10 < x2.
    const Row Rows[] = {
        {"b.jpg", 10, -100, "Z", "x2"},
        {"A.jpg", 3000, 5, "a", "x10"},
        {"_c.jpg", -5, 100, "B", "x1"},
        {"1.jpg", 200, 0, "\xC3\xA5", ""},
    };
    for (const Row& R : Rows) {
        WriteTestFile(Dir / R.Name, "");
    }
    // One mask per file fixes the listing order: b, A, _c, 1.
    CDir List(Dir.Path(), "b.jpg|A.jpg|_c.jpg|1.jpg", "imgdesc.dat");
    ASSERT_EQ(List.Count(), 4);
    for (const Row& R : Rows) {
        // The fields are set after listing, so Sort works on these in-memory values and not on
        // disk data. FindFile locates each row regardless of the listing order.
        CFile& F = List.Items(List.FindFile(R.Name));
        F.FSize = R.Size;
        F.FTime = R.Time;
        F.FThumbFileName = R.Thumb;
        F.FHtmlFileName = R.Html;
    }
    const SortCase& C = GetParam();
    // Sort records the kind even when it leaves the order alone, as CurrentSortKind shows for 0, 9
    // and 255.
    List.Sort(static_cast<SortKind>(C.Kind));
    EXPECT_EQ(Names(List), C.Order) << "kind " << C.Kind;
    EXPECT_EQ(List.CurrentSortKind(), C.Kind);
}

// The listing order fixed by the one-mask-per-file string, expected unchanged for kinds that do
// not order.
const std::vector<std::string> kListed{"b.jpg", "A.jpg", "_c.jpg", "1.jpg"};

INSTANTIATE_TEST_SUITE_P(
    Kinds, Sorting,
    ::testing::Values(SortCase{"NameAscending", 1, {"1.jpg", "A.jpg", "b.jpg", "_c.jpg"}},
                      SortCase{"NameDescending", 2, {"_c.jpg", "b.jpg", "A.jpg", "1.jpg"}},
                      SortCase{"SizeAscending", 3, {"_c.jpg", "b.jpg", "1.jpg", "A.jpg"}},
                      SortCase{"SizeDescending", 4, {"A.jpg", "1.jpg", "b.jpg", "_c.jpg"}},
                      SortCase{"DateAscending", 5, {"b.jpg", "1.jpg", "A.jpg", "_c.jpg"}},
                      SortCase{"DateDescending", 6, {"_c.jpg", "A.jpg", "1.jpg", "b.jpg"}},
                      SortCase{"ThumbnailPathAscending", 7, {"_c.jpg", "b.jpg", "A.jpg", "1.jpg"}},
                      SortCase{
                          "PicturePagePathAscending", 8, {"1.jpg", "_c.jpg", "A.jpg", "b.jpg"}},
                      SortCase{"KindZeroKeepsTheOrder", 0, kListed},
                      SortCase{"KindNineKeepsTheOrder", 9, kListed},
                      SortCase{"Kind255KeepsTheOrder", 255, kListed}),
    TCaseName());

TEST(Sorting, ANameThatBeginsAnotherSortsFirst) {
    TempDir Dir;
    for (const char* Name : {"ab.jpgx", "AB.jpg", "a.jpg"}) {
        WriteTestFile(Dir / Name, "");
    }
    CDir List(Dir.Path(), "ab.jpgx|AB.jpg|a.jpg", "imgdesc.dat");
    List.Sort(1);
    // After upper-casing, "A.JPG" precedes "AB.JPG" because '.' is below 'B', and "AB.JPG"
    // precedes "AB.JPGX" as its prefix.
    EXPECT_EQ(Names(List), (std::vector<std::string>{"a.jpg", "AB.jpg", "ab.jpgx"}));
    CDir Empty(Dir / "missing", "*", "imgdesc.dat");
    // Sorting an empty list still records the kind.
    Empty.Sort(1);
    EXPECT_EQ(Empty.CurrentSortKind(), 1);
}

TEST(TokenHelpers, SplitAtTheFirstSeparator) {
    // FirstToken gives the text before the first separator, or the whole text when there is none.
    // RemoveFirstToken gives what follows that separator, or empty.
    EXPECT_EQ(FirstToken("a|b|c", '|'), "a");
    EXPECT_EQ(FirstToken("abc", '|'), "abc");
    EXPECT_EQ(FirstToken("|b", '|'), "");
    EXPECT_EQ(RemoveFirstToken("a|b|c", '|'), "b|c");
    EXPECT_EQ(RemoveFirstToken("abc", '|'), "");
    EXPECT_EQ(RemoveFirstToken("a|", '|'), "");
    // Without a '|', DescLineName is empty and DescLineText returns the whole line. With one, the
    // text is everything after the first '|', later separators included.
    EXPECT_EQ(DescLineName("a.jpg|x|y"), "a.jpg");
    EXPECT_EQ(DescLineName("no separator"), "");
    EXPECT_EQ(DescLineText("a.jpg|x|y"), "x|y");
    EXPECT_EQ(DescLineText("no separator"), "no separator");
    EXPECT_EQ(DescLineText("a.jpg|"), "");
}

} // namespace
