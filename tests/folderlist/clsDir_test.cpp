#include "clsDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>

#include "Exceptions.h"
#include "FileSystem.h"
#include "TestFiles.h"

namespace {

const bool localeSet = std::setlocale(LC_ALL, "") != nullptr;

std::vector<std::string> Names(const CDir& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) {
        names.push_back(ExtractFileName(list.Items(i).FFileName));
    }
    return names;
}

class Listing : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"b.JPG", "a.png", "c.bmp", "notes.txt"}) {
            WriteTestFile(dir / name, name);
        }
    }
    TempDir dir;
};

TEST_F(Listing, MaskOrderFirstWithAbsolutePaths) {
    const CDir list(dir.Path(), "*.bmp|*.jpg|*.jpeg|*.png", "imgdesc.dat");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c.bmp", "b.JPG", "a.png"}));
    EXPECT_EQ(list.Items(0).FFileName, dir / "c.bmp");
    EXPECT_EQ(list.Items(1).FFileName, dir / "b.JPG");
    EXPECT_EQ(list.CurrentSortKind(), 0);
    EXPECT_EQ(list.Dir(), dir.Path());
    EXPECT_EQ(list.Masks(), "*.bmp|*.jpg|*.jpeg|*.png");
    EXPECT_EQ(list.DescFile(), "imgdesc.dat");
}

TEST_F(Listing, FieldsComeFromTheDirectoryEntry) {
    ASSERT_TRUE(FileSetDate(dir / "c.bmp", 0x3A4C8B21));
    ASSERT_TRUE(FileSetAttr(dir / "c.bmp", faReadOnly));
    const CDir list(dir.Path(), "*.bmp", "imgdesc.dat");
    ASSERT_EQ(list.Count(), 1);
    const CFile& f = list.Items(0);
    EXPECT_EQ(f.FSize, 5);
    EXPECT_EQ(f.FTime, 0x3A4C8B21);
    EXPECT_EQ(f.FAttr, faArchive | faReadOnly);
    EXPECT_EQ(f.FIndexFileName, "");
    EXPECT_EQ(f.FHtmlFileName, "");
    EXPECT_EQ(f.FThumbFileName, "");
    EXPECT_EQ(f.FDescription, "");
}

TEST_F(Listing, BlanksAndControlCharactersAroundMasksAreDropped) {
    const std::vector<std::string> expected{"c.bmp", "b.JPG", "a.png"};
    for (const char* masks : {" *.bmp |\t*.jpg\t| *.jpeg |  *.png  ", "||*.bmp|*.jpg||*.png|",
                              "\x01*.bmp\x1F|*.jpg|*.png"}) {
        const CDir list(dir.Path(), masks, "imgdesc.dat");
        EXPECT_EQ(Names(list), expected) << masks;
    }
}

TEST_F(Listing, AFileMatchingTwoMasksIsListedTwice) {
    const CDir list(dir.Path(), "*.jpg|*.JPG|b.*", "imgdesc.dat");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b.JPG", "b.JPG", "b.JPG"}));
}

TEST_F(Listing, FoldersAreSkippedAndHiddenFilesListed) {
    ASSERT_TRUE(CreateDir(dir / "x.jpg"));
    WriteTestFile(dir / ".hidden.jpg", "");
    CDir list(dir.Path(), "*.jpg", "imgdesc.dat");
    list.Sort(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{".hidden.jpg", "b.JPG"}));
    EXPECT_EQ(list.Items(0).FAttr, faArchive | faHidden);
}

TEST_F(Listing, EveryFileMatchesStarDotStar) {
    WriteTestFile(dir / "README", "");
    CDir list(dir.Path(), "*.*", "imgdesc.dat");
    EXPECT_EQ(list.Count(), 5);
    EXPECT_GE(list.FindFile("README"), 0);
}

TEST_F(Listing, MissingFoldersGiveAnEmptyListAndKeepTheCurrentDirectory) {
    TempDir elsewhere;
    ASSERT_TRUE(SetCurrentDir(elsewhere.Path()));
    for (const std::string& folder : {dir / "missing", std::string(), dir / "c.bmp"}) {
        const CDir list(folder, "*.*", "imgdesc.dat");
        EXPECT_EQ(list.Count(), 0) << folder;
        EXPECT_EQ(GetCurrentDir(), elsewhere.Path());
    }
    const CDir empty(elsewhere.Path(), "*.*", "imgdesc.dat");
    EXPECT_EQ(empty.Count(), 0);
    const CDir listed(dir.Path(), "*.png", "imgdesc.dat");
    EXPECT_EQ(listed.Count(), 1);
    EXPECT_EQ(GetCurrentDir(), elsewhere.Path());
}

TEST_F(Listing, ARemovedCurrentDirectoryIsCurrentAgainAfterwards) {
    // The folder itself is restored, not a name: a removed one has no name to go back to.
    TempDir gone;
    ASSERT_TRUE(SetCurrentDir(gone.Path()));
    struct stat before {};
    ASSERT_EQ(stat(".", &before), 0);
    ASSERT_EQ(rmdir(gone.Path().c_str()), 0);
    const CDir list(dir.Path(), "*.png", "imgdesc.dat");
    EXPECT_EQ(list.Count(), 1);
    ASSERT_EQ(symlink("nowhere", (dir / "imgdesc.dat").c_str()), 0);
    EXPECT_THROW(CDir(dir.Path(), "*.png", "imgdesc.dat"), EFOpenError);
    struct stat after {};
    ASSERT_EQ(stat(".", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_dev, before.st_dev);
    ASSERT_TRUE(CreateDir(gone.Path())); // for the folder's own clean-up
}

TEST_F(Listing, ARelativeFolderResolvesAgainstTheCurrentDirectory) {
    ASSERT_TRUE(CreateDir(dir / "sub"));
    WriteTestFile(dir / "sub/p.png", "");
    ASSERT_TRUE(SetCurrentDir(dir.Path()));
    const CDir list("sub/", "*.png", "imgdesc.dat");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).FFileName, dir / "sub/p.png");
    EXPECT_EQ(GetCurrentDir(), dir.Path());
}

TEST_F(Listing, ADescriptionFileThatCannotBeOpenedEndsTheListing) {
    // A link to nothing exists in the folder but cannot be opened, even by root.
    ASSERT_EQ(symlink("nowhere", (dir / "imgdesc.dat").c_str()), 0);
    TempDir elsewhere;
    ASSERT_TRUE(SetCurrentDir(elsewhere.Path()));
    try {
        CDir list(dir.Path(), "*.*", "imgdesc.dat");
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file imgdesc.dat");
    }
    EXPECT_EQ(GetCurrentDir(), elsewhere.Path());
}

TEST_F(Listing, ItemsOutsideTheListRaiseTheListError) {
    const CDir list(dir.Path(), "*.png", "imgdesc.dat");
    for (const int index : {-1, 1, 1000}) {
        try {
            list.Items(index);
            FAIL() << index;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
    // The entry is the object itself.
    list.Items(0).FDescription = "changed";
    EXPECT_EQ(list.Items(0).FDescription, "changed");
}

TEST_F(Listing, FindFileComparesTheFileNamePartWithoutCase) {
    WriteTestFile(dir / "pic.jpg", "");
    const CDir list(dir.Path(), "*.png|*.jpg|pic.*", "imgdesc.dat");
    ASSERT_EQ(Names(list), (std::vector<std::string>{"a.png", "b.JPG", "pic.jpg", "pic.jpg"}));
    EXPECT_EQ(list.FindFile("/some/other/folder/PIC.jpg"), 2) << "first of two entries";
    EXPECT_EQ(list.FindFile("b.jpg"), 1);
    EXPECT_EQ(list.FindFile(""), -1);
    EXPECT_EQ(list.FindFile("/folder/"), -1);
    EXPECT_EQ(list.FindFile("c.bmp"), -1);
    EXPECT_EQ(list.FindFile(" a.png"), -1);
    const CDir empty(dir / "missing", "*.*", "imgdesc.dat");
    EXPECT_EQ(empty.FindFile("a.png"), -1);
}

TEST(FindFile, UpperCasesLettersBeyondAscii) {
    ASSERT_TRUE(localeSet);
    TempDir dir;
    WriteTestFile(dir / "\xC3\xA5r.jpg", ""); // år.jpg
    const CDir list(dir.Path(), "*.jpg", "imgdesc.dat");
    EXPECT_EQ(list.FindFile("\xC3\x85R.JPG"), 0);
}

// One row per sort kind: the names in the expected order.
struct SortCase {
    int kind;
    std::vector<std::string> order;
};

class Sorting : public ::testing::TestWithParam<SortCase> {};

TEST_P(Sorting, OrdersByTheKindsKey) {
    TempDir dir;
    struct Row {
        const char* name;
        std::int32_t size, time;
        const char* thumb;
        const char* html;
    };
    const Row rows[] = {
        {"b.jpg", 10, -100, "Z", "x2"},
        {"A.jpg", 3000, 5, "a", "x10"},
        {"_c.jpg", -5, 100, "B", "x1"},
        {"1.jpg", 200, 0, "\xC3\xA5", ""},
    };
    for (const Row& r : rows) {
        WriteTestFile(dir / r.name, "");
    }
    // One mask per file fixes the listing order: b, A, _c, 1.
    CDir list(dir.Path(), "b.jpg|A.jpg|_c.jpg|1.jpg", "imgdesc.dat");
    ASSERT_EQ(list.Count(), 4);
    for (const Row& r : rows) {
        CFile& f = list.Items(list.FindFile(r.name));
        f.FSize = r.size;
        f.FTime = r.time;
        f.FThumbFileName = r.thumb;
        f.FHtmlFileName = r.html;
    }
    const SortCase& c = GetParam();
    list.Sort(static_cast<SortKind>(c.kind));
    EXPECT_EQ(Names(list), c.order) << "kind " << c.kind;
    EXPECT_EQ(list.CurrentSortKind(), c.kind);
}

const std::vector<std::string> listed{"b.jpg", "A.jpg", "_c.jpg", "1.jpg"};

INSTANTIATE_TEST_SUITE_P(Kinds, Sorting,
                         ::testing::Values(SortCase{1, {"1.jpg", "A.jpg", "b.jpg", "_c.jpg"}},
                                           SortCase{2, {"_c.jpg", "b.jpg", "A.jpg", "1.jpg"}},
                                           SortCase{3, {"_c.jpg", "b.jpg", "1.jpg", "A.jpg"}},
                                           SortCase{4, {"A.jpg", "1.jpg", "b.jpg", "_c.jpg"}},
                                           SortCase{5, {"b.jpg", "1.jpg", "A.jpg", "_c.jpg"}},
                                           SortCase{6, {"_c.jpg", "A.jpg", "1.jpg", "b.jpg"}},
                                           SortCase{7, {"_c.jpg", "b.jpg", "A.jpg", "1.jpg"}},
                                           SortCase{8, {"1.jpg", "_c.jpg", "A.jpg", "b.jpg"}},
                                           SortCase{0, listed}, SortCase{9, listed},
                                           SortCase{255, listed}));

TEST(Sorting, ANameThatBeginsAnotherSortsFirst) {
    TempDir dir;
    for (const char* name : {"ab.jpgx", "AB.jpg", "a.jpg"}) {
        WriteTestFile(dir / name, "");
    }
    CDir list(dir.Path(), "ab.jpgx|AB.jpg|a.jpg", "imgdesc.dat");
    list.Sort(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a.jpg", "AB.jpg", "ab.jpgx"}));
    CDir empty(dir / "missing", "*", "imgdesc.dat");
    empty.Sort(1);
    EXPECT_EQ(empty.CurrentSortKind(), 1);
}

TEST(TokenHelpers, SplitAtTheFirstSeparator) {
    EXPECT_EQ(FirstToken("a|b|c", '|'), "a");
    EXPECT_EQ(FirstToken("abc", '|'), "abc");
    EXPECT_EQ(FirstToken("|b", '|'), "");
    EXPECT_EQ(RemoveFirstToken("a|b|c", '|'), "b|c");
    EXPECT_EQ(RemoveFirstToken("abc", '|'), "");
    EXPECT_EQ(RemoveFirstToken("a|", '|'), "");
    EXPECT_EQ(DescLineName("a.jpg|x|y"), "a.jpg");
    EXPECT_EQ(DescLineName("no separator"), "");
    EXPECT_EQ(DescLineText("a.jpg|x|y"), "x|y");
    EXPECT_EQ(DescLineText("no separator"), "no separator");
    EXPECT_EQ(DescLineText("a.jpg|"), "");
}

} // namespace
