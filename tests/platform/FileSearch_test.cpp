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

// Look-ups by exact name answer from a folder index kept current by change notices; the
// listing of the whole folder ("*", never indexed) is what they must agree with, order
// included: the first entry reported decides.
class ExactNameTest : public ::testing::Test {
protected:
    TempDir dir;

    // What the listing reports for Name, in the listing's order.
    static std::vector<TSearchRec> Listed(const std::string& folder, const std::string& name,
                                          bool withFolders) {
        std::vector<TSearchRec> out;
        for (const TSearchRec& r : FindEntries(folder + "*")) {
            if (MatchesMask(r.Name, name) && (withFolders || (r.Attr & faDirectory) == 0)) {
                out.push_back(r);
            }
        }
        return out;
    }

    static std::string Describe(const std::vector<TSearchRec>& recs) {
        std::string text;
        for (const TSearchRec& r : recs) {
            text += r.Name + ":" + std::to_string(r.Size) + ":" + std::to_string(r.Attr) + " ";
        }
        return text;
    }

    // Every answer for Name (Folder empty or ending in "/") agrees with the listing.
    static void ExpectAsListed(const std::string& folder, const std::string& name) {
        const std::vector<TSearchRec> entries = Listed(folder, name, true);
        const bool exists = !entries.empty() && (entries.front().Attr & faDirectory) == 0;
        EXPECT_EQ(FileExists(folder + name), exists) << folder << name;
        EXPECT_EQ(Describe(FindEntries(folder + name)), Describe(entries)) << folder << name;
        EXPECT_EQ(Describe(FindFiles(folder + name)), Describe(Listed(folder, name, false)))
            << folder << name;
    }

    void ExpectAllAsListed(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            ExpectAsListed(dir.Path() + "/", name);
        }
    }
};

TEST_F(ExactNameTest, CaseVariantsFoldersAndLinksAnswerAsTheListing) {
    WriteTestFile(dir / "Pic.jpg", "12");
    WriteTestFile(dir / "a.jpg", "1");
    WriteTestFile(dir / "A.JPG", "1234"); // two files of one name but for case
    WriteTestFile(dir / "b.jpg", "1");
    ASSERT_TRUE(CreateDir(dir / "B.jpg")); // a file and a folder of one name but for case
    ASSERT_TRUE(CreateDir(dir / "Sub"));
    WriteTestFile(dir / "\xC3\xA5.jpg", "123"); // å
    WriteTestFile(dir / "\xFF.jpg", "1");       // not UTF-8
    ASSERT_EQ(symlink("missing", (dir / "dangling.jpg").c_str()), 0);
    ASSERT_EQ(symlink("Sub", (dir / "tofolder").c_str()), 0);
    ASSERT_EQ(symlink("Pic.jpg", (dir / "tofile.jpg").c_str()), 0);
    const std::vector<std::string> names = {
        "Pic.jpg", "pic.jpg", "PIC.JPG", "a.jpg", "A.jpg", "a.JPG", "b.jpg", "B.JPG",
        "sub",     "SUB",     "\xC3\x85.JPG", "\xFF.JPG", "\xFE.jpg", "dangling.jpg",
        "TOFOLDER", "tofile.jpg", "none.jpg", ".", "..", "Pic.jpg.",
        // Wildcards always list.
        "?.jpg", "*.JPG", "b.*", "s*"};
    // Twice: the first look-up of the folder lists it, the second answers from its index.
    ExpectAllAsListed(names);
    ExpectAllAsListed(names);
}

TEST_F(ExactNameTest, ChangesAfterTheFirstLookUpAreSeen) {
    WriteTestFile(dir / "x.jpg", "1");
    const std::vector<std::string> names = {"x.jpg", "X.JPG", "y.jpg", "Y.jpg", "z.jpg"};
    ExpectAllAsListed(names);
    WriteTestFile(dir / "X.jpg", "123"); // a case variant appears
    ExpectAllAsListed(names);
    ASSERT_EQ(unlink((dir / "x.jpg").c_str()), 0); // the exact one goes
    ExpectAllAsListed(names);
    ASSERT_EQ(rename((dir / "X.jpg").c_str(), (dir / "y.jpg").c_str()), 0);
    ExpectAllAsListed(names);
    ASSERT_TRUE(CreateDir(dir / "Y.JPG")); // a folder beside the file
    ExpectAllAsListed(names);
    ASSERT_EQ(unlink((dir / "y.jpg").c_str()), 0); // now the folder alone
    ExpectAllAsListed(names);
    ASSERT_EQ(rmdir((dir / "Y.JPG").c_str()), 0);
    WriteTestFile(dir / "Y.JPG", "");
    ExpectAllAsListed(names);
    // Moved in from elsewhere, and a hard link.
    TempDir other;
    WriteTestFile(other / "z.jpg", "12345");
    ASSERT_EQ(rename((other / "z.jpg").c_str(), (dir / "Z.jpg").c_str()), 0);
    ASSERT_EQ(link((dir / "Z.jpg").c_str(), (dir / "x.JPG").c_str()), 0);
    ExpectAllAsListed(names);
    EXPECT_EQ(FindFiles(dir / "z.JPG").at(0).Size, 5);
}

TEST_F(ExactNameTest, AFolderReplacedUnderTheSameNameIsListedAfresh) {
    const std::string folder = dir / "album/";
    ASSERT_TRUE(CreateDir(folder));
    WriteTestFile(folder + "old.jpg", "1");
    EXPECT_TRUE(FileExists(folder + "OLD.jpg"));
    ASSERT_EQ(rename(folder.substr(0, folder.size() - 1).c_str(), (dir / "gone").c_str()), 0);
    ASSERT_TRUE(CreateDir(folder));
    WriteTestFile(folder + "New.jpg", "1");
    ExpectAsListed(folder, "old.jpg");
    ExpectAsListed(folder, "new.JPG");
    EXPECT_FALSE(FileExists(folder + "old.jpg"));
    EXPECT_TRUE(FileExists(folder + "NEW.jpg"));
}

TEST_F(ExactNameTest, NamesWithoutAFolderFollowTheCurrentDirectory) {
    TempDir other;
    WriteTestFile(dir / "one.jpg", "1");
    ASSERT_TRUE(CreateDir(other / "ONE.jpg"));
    ASSERT_TRUE(SetCurrentDir(dir.Path()));
    EXPECT_TRUE(FileExists("One.jpg"));
    ASSERT_TRUE(SetCurrentDir(other.Path()));
    EXPECT_FALSE(FileExists("One.jpg"));
    EXPECT_EQ(FindEntries("one.jpg").size(), 1u);
    EXPECT_TRUE(FindFiles("one.jpg").empty());
}

TEST_F(ExactNameTest, LetterCaseFollowsTheLocaleInForceAtEachLookUp) {
    WriteTestFile(dir / "\xC3\xA5.jpg", "1"); // å
    const std::string upper = dir / "\xC3\x85.jpg";
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr); // no letter case beyond ASCII
    EXPECT_FALSE(FileExists(upper));
    ExpectAsListed(dir.Path() + "/", "\xC3\x85.jpg");
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_TRUE(FileExists(upper));
    ExpectAsListed(dir.Path() + "/", "\xC3\x85.jpg");
    std::setlocale(LC_ALL, "");
}

} // namespace
