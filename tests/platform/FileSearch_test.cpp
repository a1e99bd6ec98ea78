#include "FileSearch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>

#include "DosDateTime.h"
#include "FileSystem.h"
#include "TestFiles.h"

namespace {

const bool localeSet = std::setlocale(LC_ALL, "") != nullptr;

struct MaskCase {
    const char* name;
    const char* pattern;
    bool matches;
};

class MatchesMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MatchesMaskTest, FollowsTheWildcardRules) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(MatchesMask(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MatchesMaskTest,
    ::testing::Values(
        MaskCase{"photo.jpg", "*.jpg", true}, MaskCase{"photo.JPG", "*.jpg", true},
        MaskCase{"PHOTO.jpg", "photo.JPG", true}, MaskCase{"photo.jpeg", "*.jpg", false},
        MaskCase{"photo.jpg.bak", "*.jpg", false}, MaskCase{".jpg", "*.jpg", true},
        MaskCase{"a.b.jpg", "*.jpg", true}, MaskCase{"abc", "a?c", true},
        MaskCase{"ac", "a?c", false}, MaskCase{"abbc", "a?c", false},
        MaskCase{"index007.html", "index*.html", true},
        MaskCase{"myindex.html", "index*.html", false}, MaskCase{"a*b", "a*b", true},
        MaskCase{"aXbXb", "a*b", true}, MaskCase{"aXbXc", "a*b", false}, MaskCase{"", "*", true},
        MaskCase{"", "?", false},
        // "?" is one character, not one byte; case per character.
        MaskCase{"\xC3\xA5.jpg", "?.jpg", true}, MaskCase{"\xC3\x85.JPG", "\xC3\xA5.jpg", true},
        MaskCase{"\xC3\xB6.jpg", "\xC3\xA5.jpg", false},
        // A byte that is not UTF-8 is one character matching only itself.
        MaskCase{"\xFF.jpg", "?.jpg", true}, MaskCase{"\xFF.jpg", "\xFF.JPG", true},
        MaskCase{"\xFE.jpg", "\xFF.jpg", false},
        // A final ".*" also matches a name without an extension.
        MaskCase{"README", "*.*", true}, MaskCase{"a.b", "*.*", true}, MaskCase{"a", "a.*", true},
        MaskCase{"ab", "a.*", false}, MaskCase{"README", "*.", false}));

class FileSearchTest : public ::testing::Test {
protected:
    TempDir dir;
    std::vector<std::string> Names(const std::vector<TSearchRec>& recs) {
        std::vector<std::string> names;
        for (const TSearchRec& r : recs) {
            names.push_back(r.Name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FileSearchTest, ReportsFilesOfEveryAttributeButNeverFolders) {
    WriteTestFile(dir / "a.jpg", "12345");
    WriteTestFile(dir / ".hidden.jpg", "");
    WriteTestFile(dir / "ro.JPG", "x");
    ASSERT_TRUE(FileSetAttr(dir / "ro.JPG", faReadOnly));
    ASSERT_TRUE(CreateDir(dir / "sub.jpg"));
    WriteTestFile(dir / "b.png", "");

    const auto recs = FindFiles(dir / "*.jpg");
    EXPECT_EQ(Names(recs), (std::vector<std::string>{".hidden.jpg", "a.jpg", "ro.JPG"}));
    for (const TSearchRec& r : recs) {
        const bool hidden = r.Name[0] == '.';
        const bool readOnly = r.Name == "ro.JPG";
        EXPECT_EQ(r.Attr, faArchive | (hidden ? faHidden : 0) | (readOnly ? faReadOnly : 0))
            << r.Name;
    }
    // Every entry but "." and "..", folders included, for the existence test.
    EXPECT_EQ(Names(FindEntries(dir / "*")),
              (std::vector<std::string>{".hidden.jpg", "a.jpg", "b.png", "ro.JPG", "sub.jpg"}));
}

TEST_F(FileSearchTest, ReportsSizeTimeAndTheLow32BitsOfLargeSizes) {
    WriteTestFile(dir / "small.bin", std::string(1234, 'x'));
    ASSERT_TRUE(FileSetDate(dir / "small.bin", 0x2A215C6F)); // 2001-01-01 11:35:30
    // A sparse file of 3 GiB + 5 bytes costs no disk space.
    WriteTestFile(dir / "big.bin", "");
    ASSERT_EQ(truncate((dir / "big.bin").c_str(), (3LL << 30) + 5), 0);

    for (const TSearchRec& r : FindFiles(dir / "*.bin")) {
        if (r.Name == "small.bin") {
            EXPECT_EQ(r.Size, 1234);
            EXPECT_EQ(r.SizeLow, 1234);
            EXPECT_EQ(r.Time, 0x2A215C6F);
        } else {
            EXPECT_EQ(r.Size, (3LL << 30) + 5);
            EXPECT_EQ(r.SizeLow, static_cast<std::int32_t>(0xC0000005u));
        }
    }
}

TEST_F(FileSearchTest, SearchesTheCurrentDirectoryWithoutAFolderPart) {
    WriteTestFile(dir / "x.txt", "");
    ASSERT_TRUE(SetCurrentDir(dir.Path()));
    EXPECT_EQ(Names(FindFiles("*.TXT")), std::vector<std::string>{"x.txt"});
    EXPECT_TRUE(FindFiles(dir / "missing/*.txt").empty());
    EXPECT_TRUE(FindFiles(dir.Path() + "/").empty());
}

struct ExistsCase {
    const char* name;
    bool exists;
};

class FileExistsTest : public ::testing::TestWithParam<ExistsCase> {
protected:
    static void SetUpTestSuite() {}
};

TEST_P(FileExistsTest, FindsFilesButNotFolders) {
    TempDir dir;
    WriteTestFile(dir / "pic.JPG", "");
    ASSERT_TRUE(CreateDir(dir / "folder.png"));
    ASSERT_TRUE(CreateDir(dir / "sub"));
    WriteTestFile(dir / "sub/inner.bmp", "");
    ASSERT_TRUE(SetCurrentDir(dir.Path()));
    const ExistsCase& c = GetParam();
    EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
    // An absolute name gives the same answer from another current directory.
    ASSERT_TRUE(SetCurrentDir("/"));
    if (c.name[0] != '\0') {
        EXPECT_EQ(FileExists(dir / c.name), c.exists) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FileExistsTest,
                         ::testing::Values(ExistsCase{"pic.jpg", true}, ExistsCase{"PIC.JPG", true},
                                           ExistsCase{"*.jpg", true}, ExistsCase{"p?c.*", true},
                                           ExistsCase{"pic.jpeg", false},
                                           ExistsCase{"folder.png", false},
                                           ExistsCase{"*.png", false}, ExistsCase{"sub", false},
                                           ExistsCase{"sub/inner.bmp", true},
                                           ExistsCase{"sub/*.BMP", true}, ExistsCase{"sub/", false},
                                           ExistsCase{"nope/inner.bmp", false},
                                           ExistsCase{"", false}));

TEST(FileExists, FirstReportedEntryDecides) {
    TempDir dir;
    ASSERT_TRUE(CreateDir(dir / "a.jpg"));
    WriteTestFile(dir / "b.jpg", "");
    const auto entries = FindEntries(dir / "*.jpg");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(FileExists(dir / "*.jpg"), (entries.front().Attr & faDirectory) == 0);
}

} // namespace
