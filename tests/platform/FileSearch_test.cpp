/*
 * Covers four things: the wildcard matcher; the listings FindFiles and FindEntries, with their
 * attributes, sizes and times; FileExists; and exact-name look-ups answered from a folder index
 * that change notices keep current. The ExactNameTest cases treat the plain "*" listing filtered
 * through MatchesMask as the ground truth. Every look-up must agree with that listing, order
 * included, after files appear, vanish, move or change case. Several tests change the process's
 * current directory or locale. Later tests must not rely on either.
 */
#include "FileAttrs.h"
#include "FileSearch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>

#include "CaseNames.h"
#include "DosDateTime.h"
#include "FileSystem.h"
#include "TestFiles.h"

namespace {

// Runs at static initialisation, before any test. Letter case beyond ASCII therefore follows the
// environment's locale unless a test changes it.
const bool kLocaleSet = std::setlocale(LC_ALL, "") != nullptr;

struct MaskCase {
    const char* Case;
    const char* Name;
    const char* Pattern;
    bool Matches;
};

class MatchesMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MatchesMaskTest, FollowsTheWildcardRules) {
    const MaskCase& C = GetParam();
    EXPECT_EQ(MatchesMask(C.Name, C.Pattern), C.Matches) << C.Name << " ~ " << C.Pattern;
}

// Matching ignores letter case. "*" may match nothing or any run of characters, dots included, and
// must backtrack. "?" is exactly one character. A trailing ".*" also accepts a name with no dot,
// while a trailing "." needs a real dot.
const MaskCase kMaskCases[] = {
    {"StarBeforeTheExtension", "photo.jpg", "*.jpg", true},
    {"ExtensionInOtherCase", "photo.JPG", "*.jpg", true},
    {"WholeNameInOtherCase", "PHOTO.jpg", "photo.JPG", true},
    {"LongerExtension", "photo.jpeg", "*.jpg", false},
    {"TextAfterTheExtension", "photo.jpg.bak", "*.jpg", false},
    {"StarMatchesNothing", ".jpg", "*.jpg", true},
    {"StarMatchesDots", "a.b.jpg", "*.jpg", true},
    {"QuestionMarkOneCharacter", "abc", "a?c", true},
    {"QuestionMarkNotNone", "ac", "a?c", false},
    {"QuestionMarkNotTwo", "abbc", "a?c", false},
    {"StarInTheMiddle", "index007.html", "index*.html", true},
    {"StarInTheMiddleNotAtTheStart", "myindex.html", "index*.html", false},
    {"StarMatchesAStar", "a*b", "a*b", true},
    {"StarBacktracks", "aXbXb", "a*b", true},
    {"StarBacktracksToNoMatch", "aXbXc", "a*b", false},
    {"StarMatchesTheEmptyName", "", "*", true},
    {"QuestionMarkNotTheEmptyName", "", "?", false},
    // "?" is one character, not one byte; case per character.
    {"QuestionMarkOneUtf8Character", "\xC3\xA5.jpg", "?.jpg", true},
    {"Utf8LetterInOtherCase", "\xC3\x85.JPG", "\xC3\xA5.jpg", true},
    {"Utf8LetterOtherLetter", "\xC3\xB6.jpg", "\xC3\xA5.jpg", false},
    // A byte that is not UTF-8 is one character matching only itself.
    {"QuestionMarkOneStrayByte", "\xFF.jpg", "?.jpg", true},
    {"StrayByteMatchesItself", "\xFF.jpg", "\xFF.JPG", true},
    {"StrayByteNotAnother", "\xFE.jpg", "\xFF.jpg", false},
    // A final ".*" also matches a name without an extension.
    {"StarDotStarWithoutExtension", "README", "*.*", true},
    {"StarDotStarWithExtension", "a.b", "*.*", true},
    {"DotStarWithoutExtension", "a", "a.*", true},
    {"DotStarNotAnotherName", "ab", "a.*", false},
    {"FinalDotNeedsADot", "README", "*.", false},
};

INSTANTIATE_TEST_SUITE_P(Table, MatchesMaskTest, ::testing::ValuesIn(kMaskCases), TCaseName());

class FileSearchTest : public ::testing::Test {
protected:
    TempDir Dir;
    // The names are sorted so that the comparison does not depend on the order the listing returns
    // them in.
    std::vector<std::string> Names(const std::vector<TSearchRec>& Recs) {
        std::vector<std::string> Names;
        for (const TSearchRec& R : Recs) {
            Names.push_back(R.Name);
        }
        std::sort(Names.begin(), Names.end());
        return Names;
    }
};

// sub.jpg matches the mask but is a folder, so FindFiles must leave it out. ro.JPG matches "*.jpg"
// only because case is ignored.
TEST_F(FileSearchTest, ReportsFilesOfEveryAttributeButNeverFolders) {
    WriteTestFile(Dir / "a.jpg", "12345");
    WriteTestFile(Dir / ".hidden.jpg", "");
    WriteTestFile(Dir / "ro.JPG", "x");
    ASSERT_TRUE(FileSetAttr(Dir / "ro.JPG", faReadOnly));
    ASSERT_TRUE(CreateDir(Dir / "sub.jpg"));
    WriteTestFile(Dir / "b.png", "");

    const auto Recs = FindFiles(Dir / "*.jpg");
    EXPECT_EQ(Names(Recs), (std::vector<std::string>{".hidden.jpg", "a.jpg", "ro.JPG"}));
    for (const TSearchRec& R : Recs) {
        const bool Hidden = R.Name[0] == '.';
        const bool ReadOnly = R.Name == "ro.JPG";
        // Every file carries faArchive. faHidden comes from the leading dot, and faReadOnly from
        // the attribute set above.
        EXPECT_EQ(R.Attr, faArchive | (Hidden ? faHidden : 0) | (ReadOnly ? faReadOnly : 0))
            << R.Name;
    }
    // Every entry but "." and "..", folders included, for the existence test.
    EXPECT_EQ(Names(FindEntries(Dir / "*")),
              (std::vector<std::string>{".hidden.jpg", "a.jpg", "b.png", "ro.JPG", "sub.jpg"}));
}

// 3 GiB is 0xC0000000, so the sparse file's low 32 bits are 0xC0000005. Read as an int32, that is
// negative, while Size keeps the full 64-bit length.
TEST_F(FileSearchTest, ReportsSizeTimeAndTheLow32BitsOfLargeSizes) {
    WriteTestFile(Dir / "small.bin", std::string(1234, 'x'));
    ASSERT_TRUE(FileSetDate(Dir / "small.bin", 0x2A215C6F)); // 2001-01-01 11:35:30
    // A sparse file of 3 GiB + 5 bytes costs no disk space.
    WriteTestFile(Dir / "big.bin", "");
    ASSERT_EQ(truncate((Dir / "big.bin").c_str(), (3LL << 30) + 5), 0);

    for (const TSearchRec& R : FindFiles(Dir / "*.bin")) {
        if (R.Name == "small.bin") {
            EXPECT_EQ(R.Size, 1234);
            EXPECT_EQ(R.SizeLow, 1234);
            EXPECT_EQ(R.Time, 0x2A215C6F);
        } else {
            EXPECT_EQ(R.Size, (3LL << 30) + 5);
            EXPECT_EQ(R.SizeLow, static_cast<std::int32_t>(0xC0000005u));
        }
    }
}

// A mask with no folder part is resolved against the current directory. A missing folder gives an
// empty result rather than an error. A folder path ending in "/" with no name after it matches
// nothing.
TEST_F(FileSearchTest, SearchesTheCurrentDirectoryWithoutAFolderPart) {
    WriteTestFile(Dir / "x.txt", "");
    ASSERT_TRUE(SetCurrentDir(Dir.Path()));
    EXPECT_EQ(Names(FindFiles("*.TXT")), std::vector<std::string>{"x.txt"});
    EXPECT_TRUE(FindFiles(Dir / "missing/*.txt").empty());
    EXPECT_TRUE(FindFiles(Dir.Path() + "/").empty());
}

struct ExistsCase {
    const char* Case;
    const char* Name;
    bool Exists;
};

class FileExistsTest : public ::testing::TestWithParam<ExistsCase> {
protected:
    static void SetUpTestSuite() {}
};

// The expected answers are relative to Dir, so the current directory is set there first. It is
// then moved to "/" to check the absolute form.
TEST_P(FileExistsTest, FindsFilesButNotFolders) {
    TempDir Dir;
    WriteTestFile(Dir / "pic.JPG", "");
    ASSERT_TRUE(CreateDir(Dir / "folder.png"));
    ASSERT_TRUE(CreateDir(Dir / "sub"));
    WriteTestFile(Dir / "sub/inner.bmp", "");
    ASSERT_TRUE(SetCurrentDir(Dir.Path()));
    const ExistsCase& C = GetParam();
    EXPECT_EQ(FileExists(C.Name), C.Exists) << C.Name;
    // An absolute name gives the same answer from another current directory.
    ASSERT_TRUE(SetCurrentDir("/"));
    // The empty name has no absolute form to try.
    if (C.Name[0] != '\0') {
        EXPECT_EQ(FileExists(Dir / C.Name), C.Exists) << C.Name;
    }
}

// Only files count: a folder found by name or by mask gives false. A mask counts as soon as one
// file matches, and names inside a subfolder work too.
const ExistsCase kExistsCases[] = {
    {"LowerCaseName", "pic.jpg", true},
    {"UpperCaseName", "PIC.JPG", true},
    {"StarMask", "*.jpg", true},
    {"QuestionMarkMask", "p?c.*", true},
    {"NoSuchFile", "pic.jpeg", false},
    {"FolderByName", "folder.png", false},
    {"FolderByMask", "*.png", false},
    {"FolderWithoutExtension", "sub", false},
    {"FileInASubFolder", "sub/inner.bmp", true},
    {"MaskInASubFolder", "sub/*.BMP", true},
    {"FolderWithFinalSlash", "sub/", false},
    {"MissingFolder", "nope/inner.bmp", false},
    {"EmptyName", "", false},
};

INSTANTIATE_TEST_SUITE_P(Table, FileExistsTest, ::testing::ValuesIn(kExistsCases), TCaseName());

// Both a folder and a file match "*.jpg". FileExists must give the answer for whichever of them
// FindEntries reports first, so the test works whatever order the file system lists them in.
TEST(FileExists, FirstReportedEntryDecides) {
    TempDir Dir;
    ASSERT_TRUE(CreateDir(Dir / "a.jpg"));
    WriteTestFile(Dir / "b.jpg", "");
    const auto Entries = FindEntries(Dir / "*.jpg");
    ASSERT_EQ(Entries.size(), 2u);
    EXPECT_EQ(FileExists(Dir / "*.jpg"), (Entries.front().Attr & faDirectory) == 0);
}

// Look-ups by exact name answer from a folder index kept current by change notices; the
// listing of the whole folder ("*", never indexed) is what they must agree with, order
// included: the first entry reported decides.
class ExactNameTest : public ::testing::Test {
protected:
    TempDir Dir;

    // What the listing reports for Name, in the listing's order.
    static std::vector<TSearchRec> Listed(const std::string& Folder, const std::string& Name,
                                          bool WithFolders) {
        std::vector<TSearchRec> Out;
        for (const TSearchRec& R : FindEntries(Folder + "*")) {
            if (MatchesMask(R.Name, Name) && (WithFolders || (R.Attr & faDirectory) == 0)) {
                Out.push_back(R);
            }
        }
        return Out;
    }

    // Size and attributes are included so that entries differing only in case are told apart, such
    // as a.jpg of 1 byte and A.JPG of 4 bytes. The records are not sorted, so the order must agree
    // as well.
    static std::string Describe(const std::vector<TSearchRec>& Recs) {
        std::string Text;
        for (const TSearchRec& R : Recs) {
            Text += R.Name + ":" + std::to_string(R.Size) + ":" + std::to_string(R.Attr) + " ";
        }
        return Text;
    }

    // Every answer for Name (Folder empty or ending in "/") agrees with the listing.
    static void ExpectAsListed(const std::string& Folder, const std::string& Name) {
        const std::vector<TSearchRec> Entries = Listed(Folder, Name, true);
        // FileExists is true only when the first matching entry is a file, even if a later one is.
        const bool Exists = !Entries.empty() && (Entries.front().Attr & faDirectory) == 0;
        EXPECT_EQ(FileExists(Folder + Name), Exists) << Folder << Name;
        EXPECT_EQ(Describe(FindEntries(Folder + Name)), Describe(Entries)) << Folder << Name;
        EXPECT_EQ(Describe(FindFiles(Folder + Name)), Describe(Listed(Folder, Name, false)))
            << Folder << Name;
    }

    void ExpectAllAsListed(const std::vector<std::string>& Names) {
        for (const std::string& Name : Names) {
            ExpectAsListed(Dir.Path() + "/", Name);
        }
    }
};

TEST_F(ExactNameTest, CaseVariantsFoldersAndLinksAnswerAsTheListing) {
    WriteTestFile(Dir / "Pic.jpg", "12");
    WriteTestFile(Dir / "a.jpg", "1");
    WriteTestFile(Dir / "A.JPG", "1234"); // two files of one name but for case
    WriteTestFile(Dir / "b.jpg", "1");
    ASSERT_TRUE(CreateDir(Dir / "B.jpg")); // a file and a folder of one name but for case
    ASSERT_TRUE(CreateDir(Dir / "Sub"));
    WriteTestFile(Dir / "\xC3\xA5.jpg", "123"); // å
    WriteTestFile(Dir / "\xFF.jpg", "1");       // not UTF-8
    ASSERT_EQ(symlink("missing", (Dir / "dangling.jpg").c_str()), 0);
    ASSERT_EQ(symlink("Sub", (Dir / "tofolder").c_str()), 0);
    ASSERT_EQ(symlink("Pic.jpg", (Dir / "tofile.jpg").c_str()), 0);
    // The names include case variants, a name that matches nothing, ".", "..", a trailing dot, a
    // symlink that points nowhere, and symlinks to a folder and to a file. The four wildcard names
    // at the end bypass the index.
    const std::vector<std::string> Names = {"Pic.jpg", "pic.jpg", "PIC.JPG", "a.jpg", "A.jpg",
                                            "a.JPG", "b.jpg", "B.JPG", "sub", "SUB", "\xC3\x85.JPG",
                                            "\xFF.JPG", "\xFE.jpg", "dangling.jpg", "TOFOLDER",
                                            "tofile.jpg", "none.jpg", ".", "..", "Pic.jpg.",
                                            // Wildcards always list.
                                            "?.jpg", "*.JPG", "b.*", "s*"};
    // Twice: the first look-up of the folder lists it, the second answers from its index.
    ExpectAllAsListed(Names);
    ExpectAllAsListed(Names);
}

// Each change is followed by a full comparison. The index has to see files created, unlinked and
// renamed, case variants appearing beside an exact name, a folder taking the place of a file, and
// the reverse.
TEST_F(ExactNameTest, ChangesAfterTheFirstLookUpAreSeen) {
    WriteTestFile(Dir / "x.jpg", "1");
    const std::vector<std::string> Names = {"x.jpg", "X.JPG", "y.jpg", "Y.jpg", "z.jpg"};
    ExpectAllAsListed(Names);
    WriteTestFile(Dir / "X.jpg", "123"); // a case variant appears
    ExpectAllAsListed(Names);
    ASSERT_EQ(unlink((Dir / "x.jpg").c_str()), 0); // the exact one goes
    ExpectAllAsListed(Names);
    ASSERT_EQ(rename((Dir / "X.jpg").c_str(), (Dir / "y.jpg").c_str()), 0);
    ExpectAllAsListed(Names);
    ASSERT_TRUE(CreateDir(Dir / "Y.JPG")); // a folder beside the file
    ExpectAllAsListed(Names);
    ASSERT_EQ(unlink((Dir / "y.jpg").c_str()), 0); // now the folder alone
    ExpectAllAsListed(Names);
    ASSERT_EQ(rmdir((Dir / "Y.JPG").c_str()), 0);
    WriteTestFile(Dir / "Y.JPG", "");
    ExpectAllAsListed(Names);
    // Moved in from elsewhere, and a hard link.
    TempDir Other;
    WriteTestFile(Other / "z.jpg", "12345");
    ASSERT_EQ(rename((Other / "z.jpg").c_str(), (Dir / "Z.jpg").c_str()), 0);
    // A hard link adds a second name for the same file, a case variant of x.jpg, without writing
    // any data.
    ASSERT_EQ(link((Dir / "Z.jpg").c_str(), (Dir / "x.JPG").c_str()), 0);
    ExpectAllAsListed(Names);
    // The Size must be that of the moved-in file (5 bytes), reached here through another case of
    // its name.
    EXPECT_EQ(FindFiles(Dir / "z.JPG").at(0).Size, 5);
}

// The folder is renamed away and a new one is made at the same path. Anything remembered from the
// old folder must not answer for the new one.
TEST_F(ExactNameTest, AFolderReplacedUnderTheSameNameIsListedAfresh) {
    const std::string Folder = Dir / "album/";
    ASSERT_TRUE(CreateDir(Folder));
    WriteTestFile(Folder + "old.jpg", "1");
    EXPECT_TRUE(FileExists(Folder + "OLD.jpg"));
    // The trailing slash is dropped so that rename gets the folder's own path.
    ASSERT_EQ(rename(Folder.substr(0, Folder.size() - 1).c_str(), (Dir / "gone").c_str()), 0);
    ASSERT_TRUE(CreateDir(Folder));
    WriteTestFile(Folder + "New.jpg", "1");
    ExpectAsListed(Folder, "old.jpg");
    ExpectAsListed(Folder, "new.JPG");
    EXPECT_FALSE(FileExists(Folder + "old.jpg"));
    EXPECT_TRUE(FileExists(Folder + "NEW.jpg"));
}

// Relative names resolve against the current directory at the moment of each call. In Other,
// ONE.jpg is a folder: FindEntries reports it, FindFiles does not, and FileExists is false.
TEST_F(ExactNameTest, NamesWithoutAFolderFollowTheCurrentDirectory) {
    TempDir Other;
    WriteTestFile(Dir / "one.jpg", "1");
    ASSERT_TRUE(CreateDir(Other / "ONE.jpg"));
    ASSERT_TRUE(SetCurrentDir(Dir.Path()));
    EXPECT_TRUE(FileExists("One.jpg"));
    ASSERT_TRUE(SetCurrentDir(Other.Path()));
    EXPECT_FALSE(FileExists("One.jpg"));
    EXPECT_EQ(FindEntries("one.jpg").size(), 1u);
    EXPECT_TRUE(FindFiles("one.jpg").empty());
}

// The same two-byte name must fail to match its lower-case file under the "C" locale and match it
// under "C.UTF-8". This shows the case rules are read at each look-up, not fixed when the folder
// was first indexed.
TEST_F(ExactNameTest, LetterCaseFollowsTheLocaleInForceAtEachLookUp) {
    WriteTestFile(Dir / "\xC3\xA5.jpg", "1"); // å
    const std::string Upper = Dir / "\xC3\x85.jpg";
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr); // no letter case beyond ASCII
    EXPECT_FALSE(FileExists(Upper));
    ExpectAsListed(Dir.Path() + "/", "\xC3\x85.jpg");
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_TRUE(FileExists(Upper));
    ExpectAsListed(Dir.Path() + "/", "\xC3\x85.jpg");
    // Restores the environment's locale, as set at start-up, for the tests that follow.
    std::setlocale(LC_ALL, "");
}

} // namespace
