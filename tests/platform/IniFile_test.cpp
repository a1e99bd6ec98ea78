/*
 * Tests TIniFile's reading and writing of a sectioned key=value settings file. The IniRead fixture
 * writes content into Dir/Settings.ini and reads one key back with a marked default, so a missing
 * key can be told apart from an empty value. Tables pin down section and key matching, trimming of
 * blanks and quotes, line-ending styles, the length cut of values and huge lines. Integer
 * conversion is a parameterised table. The write tests check the CRLF layout, that hand-edited
 * lines survive, that failures raise EWriteError naming the file and leave no temporary, that
 * links are replaced rather than written through, and that the file is never rewritten in place.
 */
#include "FileAttrs.h"
#include "IniFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <functional>

#include "CaseNames.h"
#include "Exceptions.h"
#include "FileSearch.h"
#include "FileSystem.h"
#include "TestFiles.h"

namespace {

// setlocale runs during static initialisation, before any test, so every test runs under the
// environment's locale rather than the C locale.
const bool kLocaleSet = std::setlocale(LC_ALL, "") != nullptr;

// Each test gets a fresh TempDir. Read overwrites Settings.ini on every call, so each case sees
// only its own content.
class IniRead : public ::testing::Test {
protected:
    std::string Read(const std::string& Content, const std::string& Key,
                     const std::string& Section = "Settings") {
        WriteTestFile(Dir / "Settings.ini", Content);
        // '<default>' never occurs in the test data, so it marks 'not found' and cannot be
        // mistaken for an empty value.
        return TIniFile(Dir / "Settings.ini").ReadString(Section, Key, "<default>");
    }
    TempDir Dir;
};

TEST_F(IniRead, MissingFileSectionOrKeyGiveTheDefault) {
    // A missing file gives the default for both string and integer reads.
    EXPECT_EQ(TIniFile(Dir / "none.ini").ReadString("Settings", "A", "d"), "d");
    EXPECT_EQ(TIniFile(Dir / "none.ini").ReadInteger("Settings", "A", 42), 42);
    EXPECT_EQ(Read("[Other]\r\nA=1\r\n", "A"), "<default>");
    EXPECT_EQ(Read("[Settings]\r\nB=1\r\n", "A"), "<default>");
    // A key above the first header belongs to no section.
    EXPECT_EQ(Read("A=1\r\n[Settings]\r\n", "A"), "<default>") << "outside any section";
    EXPECT_EQ(Read("", "A"), "<default>");
}

TEST_F(IniRead, ValueRules) {
    struct Case {
        const char* File;
        const char* Key;
        std::string Value;
    };
    // Section and key names match without case and with blanks trimmed, and text after ']' is
    // ignored. After trimming, one pair of matching quotes is removed, but a lone quote or
    // mismatched quotes stay. Trace: '"""x"""' loses only the outer pair, giving '""x""'. Only the
    // first '=' splits a line. Within a section the first duplicate wins, and only the first
    // [Settings] is searched, so B after a second header is not found. Lines may end in CRLF, LF
    // or a bare CR, and a UTF-8 byte-order mark is skipped.
    const Case Cases[] = {
        {"[Settings]\r\nA=\r\n", "A", ""},
        {"[settings]\r\na=x\r\n", "A", "x"},
        {"[ SETTINGS ]  trailing\r\n  AlbumName  =  my album  \r\n", "albumname", "my album"},
        {"[Settings]\r\nA=\t x \t\r\n", "A", "x"},
        {"[Settings]\r\nA=\"quoted \"\r\n", "A", "quoted "},
        {"[Settings]\r\nA='single'\r\n", "A", "single"},
        {"[Settings]\r\nA=\"\"\"x\"\"\"\r\n", "A", "\"\"x\"\""},
        {"[Settings]\r\nA=\"mixed'\r\n", "A", "\"mixed'"},
        {"[Settings]\r\nA=\"\r\n", "A", "\""},
        {"[Settings]\r\nA=\"\"\r\n", "A", ""},
        {"[Settings]\r\nA=a=b\r\n", "A", "a=b"},
        {"[Settings]\r\nA=first\r\nA=second\r\n", "A", "first"},
        {"[Settings]\r\nA=first\r\n[Settings]\r\nA=second\r\nB=b\r\n", "B", "<default>"},
        {"[Settings]\r\n;A=comment\r\nA=real\r\n", "A", "real"},
        {"[Settings]\r\nA\r\nA=after\r\n", "A", "after"},
        {"[Settings]\nA=lf\nB=b\n", "B", "b"},
        {"[Settings]\rA=cr\rB=b", "B", "b"},
        {"\xEF\xBB\xBF[Settings]\r\nA=bom\r\n", "A", "bom"},
        {"[Settings]\r\n\xC3\xA5=\xC3\xA5\r\n", "\xC3\x85", "\xC3\xA5"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(Read(C.File, C.Key), C.Value) << ::testing::PrintToString(std::string(C.File));
    }
}

TEST_F(IniRead, ValuesAreCutTo2047CharactersNeverInsideOne) {
    // The cut counts characters, not bytes. 3000 'v' shrink to 2047, and exactly 2047 stay whole.
    EXPECT_EQ(Read("[Settings]\r\nA=" + std::string(3000, 'v') + "\r\n", "A"),
              std::string(2047, 'v'));
    EXPECT_EQ(Read("[Settings]\r\nA=" + std::string(2047, 'v') + "\r\n", "A"),
              std::string(2047, 'v'));
    std::string Wide;
    for (int I = 0; I < 2100; ++I) {
        Wide += "\xC3\xA5";
    }
    // 2100 two-byte 'å' are cut to 2047 characters, that is 2 × 2047 = 4094 bytes, so no character
    // is split.
    EXPECT_EQ(Read("[Settings]\r\nA=" + Wide + "\r\n", "A"), Wide.substr(0, 2 * 2047));
}

// A line of a mebibyte, before the section or inside it, changes nothing of the keys around
// it, and a write leaves it as it was. Names that begin like the one looked for are others.
TEST_F(IniRead, AHugeLineChangesNothingOfTheKeysAround) {
    constexpr std::size_t kMiB = 1 << 20;
    std::string Garbage(kMiB, ' ');
    for (std::size_t I = 0; I < Garbage.size(); ++I) {
        // Varied byte values come from spreading the index by a multiplication. Any CR or LF
        // becomes '=', so the whole mebibyte stays a single line.
        const char C = char((I * 2654435761u) >> 13);
        Garbage[I] = C == '\r' || C == '\n' ? '=' : C;
    }
    Garbage[0] = 'g'; // neither a section nor a comment
    struct Case {
        const char* Name;
        std::string Before;    // before the section
        std::string InSection; // its first lines
    };
    const Case Cases[] = {
        {"garbage", Garbage + "\r\n", ""},
        {"garbage in the section", "", Garbage + "\r\n"},
        {"a key name", "", std::string(kMiB, 'A') + "=long\r\n"},
        {"a key name of the key and more", "", "a" + std::string(kMiB, ' ') + "b=no\r\n"},
        {"a value", "", "Other=" + std::string(kMiB, 'v') + "\r\n"},
        {"a section name", "[" + std::string(kMiB, 'S') + "]\r\nA=no\r\n", ""},
        {"a section name of the section and more",
         "[Settings" + std::string(kMiB, 's') + "\r\nA=no\r\n", ""},
        {"an open section name", "[" + std::string(kMiB, '[') + "\r\nA=no\r\n", ""},
        {"blanks", std::string(kMiB, ' ') + "\r\n", std::string(kMiB, '\t') + "\r\n"},
        {"a comment", ";" + std::string(kMiB, '=') + "\r\n", ";" + std::string(kMiB, '[') + "\n"},
        {"empty lines", std::string(kMiB, '\r'), std::string(kMiB / 2, '\n')},
    };
    for (const Case& C : Cases) {
        // Each case puts its huge text before the [Settings] header or right after it, and A and B
        // always follow.
        const std::string Content = C.Before + "[Settings]\r\n" + C.InSection + "A=1\r\nB=two\r\n";
        // Asking for lower-case 'a' also checks that case-insensitive matching still works past
        // the huge line.
        EXPECT_EQ(Read(Content, "a"), "1") << C.Name;
        EXPECT_EQ(Read(Content, "B"), "two") << C.Name;
        EXPECT_EQ(Read(Content, "C"), "<default>") << C.Name;
        // The write must change only B's value and copy every other byte, huge line included. The
        // whole file is compared through EXPECT_TRUE, so a failure does not print mebibyte
        // strings.
        TIniFile(Dir / "Settings.ini").WriteString("Settings", "B", "3");
        EXPECT_TRUE(ReadTestFile(Dir / "Settings.ini") ==
                    C.Before + "[Settings]\r\n" + C.InSection + "A=1\r\nB=3\r\n")
            << C.Name;
    }
}

TEST_F(IniRead, AFolderOrAnUnreadableFileGivesTheDefault) {
    // A folder with the settings name cannot be read. ReadString falls back to the default instead
    // of raising.
    ASSERT_TRUE(CreateDir(Dir / "Settings.ini"));
    EXPECT_EQ(TIniFile(Dir / "Settings.ini").ReadString("Settings", "A", "d"), "d");
}

// A table row: its name, the value text written after 'N=' and the expected result. -777 is the
// default passed to ReadInteger, so a row expecting it means no conversion took place.
struct IntCase {
    const char* Case;
    const char* Text;
    std::int32_t Value;
};

class IniInteger : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniInteger, ConvertsOrGivesTheDefault) {
    TempDir Dir;
    const IntCase& C = GetParam();
    WriteTestFile(Dir / "x.ini", std::string("[Settings]\r\nN=") + C.Text + "\r\n");
    EXPECT_EQ(TIniFile(Dir / "x.ini").ReadInteger("Settings", "N", -777), C.Value) << C.Text;
}

// Decimal and hexadecimal with a '0x', '$' or 'x' prefix in any case convert to a signed 32-bit
// value. Hexadecimal keeps all 32 bits, so $FFFFFFFF reads as -1. Decimal outside the int32 range,
// hexadecimal over 32 bits, bare prefixes or signs, fractions, trailing text and two numbers give
// the default. Surrounding blanks and one quote pair are removed before conversion.
const IntCase kIntCases[] = {
    {"Decimal", "99", 99},
    {"BlanksAround", " 12 ", 12},
    {"Negative", "-3", -3},
    {"PlusSign", "+5", 5},
    {"LeadingZeros", "007", 7},
    {"HexWith0x", "0x10", 16},
    {"HexWith0XInMixedCase", "0X1f", 31},
    {"HexWithDollar", "$ff", 255},
    {"HexWithX", "x10", 16},
    {"HexWithCapitalX", "X7FFFFFFF", 2147483647},
    {"NegativeHex", "-$10", -16},
    {"HexAllBitsSet", "$FFFFFFFF", -1},
    {"LargestInteger", "2147483647", 2147483647},
    {"SmallestInteger", "-2147483648", INT32_MIN},
    {"ColourValue", "16744576", 16744576},
    {"LettersOnly", "abc", -777},
    {"EmptyValue", "", -777},
    {"OneAboveTheLargest", "2147483648", -777},
    {"OneBelowTheSmallest", "-2147483649", -777},
    {"HexBeyond32Bits", "$100000000", -777},
    {"Bare0x", "0x", -777},
    {"BareDollar", "$", -777},
    {"BareMinus", "-", -777},
    {"Fraction", "1.5", -777},
    {"TwoNumbers", "1 2", -777},
    {"TrailingLetters", "12abc", -777},
    {"HexWithANonHexDigit", "0xg", -777},
    {"TwentyDigits", "99999999999999999999", -777},
    {"QuotedNumber", "\"5\"", 5},
};

INSTANTIATE_TEST_SUITE_P(Table, IniInteger, ::testing::ValuesIn(kIntCases), TCaseName());

TEST(StrToIntDef, RefusesBlanksAroundTheText) {
    // Unlike the ' 12 ' row read through ReadInteger, StrToIntDef on its own gives the default
    // when blanks surround the number.
    EXPECT_EQ(StrToIntDef(" 5", 1), 1);
    EXPECT_EQ(StrToIntDef("5 ", 1), 1);
}

class IniWrite : public ::testing::Test {
protected:
    // The settings file inside the test's own fresh TempDir.
    std::string path() { return Dir / "Settings.ini"; }
    TempDir Dir;
};

TEST_F(IniWrite, CreatesTheFileAndSectionWithCrLf) {
    TIniFile Ini(path());
    Ini.WriteString("Settings", "AlbumName", "My Catalog [date]");
    Ini.WriteInteger("Settings", "ThumbsPerRow", -6);
    // A new file and section are written with CRLF line ends, with the keys in the order they were
    // written. Reads then match section and key without case.
    EXPECT_EQ(ReadTestFile(path()),
              "[Settings]\r\nAlbumName=My Catalog [date]\r\nThumbsPerRow=-6\r\n");
    EXPECT_EQ(Ini.ReadString("Settings", "albumname", ""), "My Catalog [date]");
    EXPECT_EQ(Ini.ReadInteger("SETTINGS", "ThumbsPerRow", 0), -6);
    // A file of nothing but a byte-order mark gets the section right after it.
    WriteTestFile(path(), "\xEF\xBB\xBF");
    Ini.WriteString("Settings", "A", "1");
    EXPECT_EQ(ReadTestFile(path()), "\xEF\xBB\xBF[Settings]\r\nA=1\r\n");
}

TEST_F(IniWrite, AHandEditedFileKeepsItsOtherLines) {
    const std::string Before = "; my notes\n"
                               "[Other]\n"
                               "A=keep me\n"
                               "\n"
                               "[settings]\n"
                               "  albumname = old  \n"
                               "Junk line\n"
                               "B=b\n"
                               "\n"
                               "[Last]\n"
                               "Z=z";
    WriteTestFile(path(), Before);
    TIniFile Ini(path());
    Ini.WriteString("Settings", "AlbumName", "new");
    Ini.WriteString("Settings", "Added", "1");
    Ini.WriteString("Other", "A", "changed");
    Ini.WriteString("Fresh", "K", "v");
    // A key already present is rewritten in place, spelled as the caller gave it, and the other
    // lines keep their LF ends. A new key goes after the last non-blank line of its section, ahead
    // of the blank line, and ends in CRLF. A last line without a break gets CRLF before a new
    // section is appended.
    EXPECT_EQ(ReadTestFile(path()), "; my notes\n"
                                    "[Other]\n"
                                    "A=changed\n"
                                    "\n"
                                    "[settings]\n"
                                    "AlbumName=new\n"
                                    "Junk line\n"
                                    "B=b\n"
                                    "Added=1\r\n"
                                    "\n"
                                    "[Last]\n"
                                    "Z=z\r\n"
                                    "[Fresh]\r\n"
                                    "K=v\r\n");
}

TEST_F(IniWrite, AValueEndsAtItsFirstLineBreak) {
    TIniFile Ini(path());
    Ini.WriteString("Settings", "A", "one\r\n[Evil]\r\nB=two");
    Ini.WriteString("Settings", "C", "");
    // The value is cut at its first line break, so the embedded text cannot add a section or key.
    // An empty value is still written as 'C='.
    EXPECT_EQ(ReadTestFile(path()), "[Settings]\r\nA=one\r\nC=\r\n");
    EXPECT_EQ(Ini.ReadString("Evil", "B", "none"), "none");
    EXPECT_EQ(Ini.ReadString("Settings", "C", "none"), "");
}

TEST_F(IniWrite, RoundTripLosesOnlyBlanksAndOneQuotePair) {
    TIniFile Ini(path());
    Ini.WriteString("Settings", "A", "  'quoted'  ");
    // Reading trims blanks and then one quote pair, so '  'quoted'  ' comes back as 'quoted'. Text
    // containing '&' passes through unchanged.
    EXPECT_EQ(Ini.ReadString("Settings", "A", ""), "quoted");
    Ini.WriteString("Settings", "A", "Copyright &copy Your Name");
    EXPECT_EQ(Ini.ReadString("Settings", "A", ""), "Copyright &copy Your Name");
}

TEST_F(IniWrite, AFailedWriteRaisesAndKeepsTheFile) {
    WriteTestFile(path(), "[Settings]\r\nA=1\r\n");
    ASSERT_TRUE(FileSetAttr(path(), faReadOnly));
    // The four targets are the read-only file, a path under a regular file, a path in a missing
    // folder and the folder itself. Each must raise EWriteError naming the target as given.
    const std::vector<std::string> Names = {path(), Dir / "Settings.ini/x.ini",
                                            Dir / "missing/x.ini", Dir.Path()};
    for (const std::string& Name : Names) {
        try {
            TIniFile(Name).WriteString("Settings", "A", "2");
            ADD_FAILURE() << "no error for " << Name;
        } catch (const EWriteError& E) {
            EXPECT_EQ(E.Message(), "Unable to write to " + Name);
        }
    }
    // After all four failures the original content is intact, and Settings.ini is the only entry
    // in the folder.
    EXPECT_EQ(ReadTestFile(path()), "[Settings]\r\nA=1\r\n");
    EXPECT_EQ(FindFiles(Dir / "*").size(), 1u) << "no temporary file left";
}

TEST_F(IniWrite, ALinkIsReplacedAndASpecialFileNeverOpened) {
    WriteTestFile(Dir / "outside.ini", "[Settings]\r\nA=1\r\n");
    std::filesystem::create_symlink(Dir / "outside.ini", path());
    // Writing through a symbolic link replaces the link with a regular file. That file holds the
    // target's content plus the change, and the target itself is left as it was.
    TIniFile(path()).WriteString("Settings", "B", "2");
    EXPECT_FALSE(std::filesystem::is_symlink(path()));
    EXPECT_EQ(ReadTestFile(path()), "[Settings]\r\nA=1\r\nB=2\r\n");
    EXPECT_EQ(ReadTestFile(Dir / "outside.ini"), "[Settings]\r\nA=1\r\n");

    std::filesystem::remove(path());
    ASSERT_EQ(mkfifo(path().c_str(), 0644), 0);
    try {
        // A FIFO at the name makes the write fail, and the FIFO stays in place. The two entries
        // counted are the FIFO and outside.ini.
        TIniFile(path()).WriteString("Settings", "B", "3");
        ADD_FAILURE() << "no error";
    } catch (const EWriteError& E) {
        EXPECT_EQ(E.Message(), "Unable to write to " + path());
    }
    EXPECT_TRUE(std::filesystem::is_fifo(path()));
    EXPECT_EQ(FindFiles(Dir / "*").size(), 2u) << "no temporary file left";
}

TEST_F(IniWrite, ALinkThatLeadsToNoFileIsReplacedAsWell) {
    namespace fs = std::filesystem;
    // Dangling, and leading to a folder: neither has content to keep, and neither is written
    // through.
    fs::create_directory(Dir / "folder");
    for (const std::string& Target : {Dir / "nowhere.ini", Dir / "folder"}) {
        SCOPED_TRACE(Target);
        fs::remove(path());
        fs::create_symlink(Target, path());
        // After each write the link is gone, nothing is created at the dangling target, and the
        // folder stays empty.
        TIniFile(path()).WriteString("Settings", "B", "2");
        EXPECT_FALSE(fs::is_symlink(path()));
        EXPECT_EQ(ReadTestFile(path()), "[Settings]\r\nB=2\r\n");
    }
    EXPECT_FALSE(fs::exists(Dir / "nowhere.ini"));
    EXPECT_TRUE(fs::is_empty(Dir / "folder"));
}

// Runs Step in a child process that may write the file Path but create nothing in its
// folder (for root, who ignores a folder's permissions, the child runs as nobody); the
// child's exit status.
int WithFolderClosedToNewFiles(const std::string& Folder, const std::string& Path,
                               const std::function<int()>& Step) {
    // Root ignores a folder's permission bits, so the file is handed to uid 65534 and the child
    // drops to that id. Any other caller only removes the folder's write bits.
    const bool Root = geteuid() == 0;
    if (Root) {
        if (chown(Path.c_str(), 65534, 65534) != 0 || chmod(Folder.c_str(), 0755) != 0) {
            // -1 before forking marks a setup failure. It cannot clash with a child's exit status,
            // which is always 0 to 255.
            return -1;
        }
    } else if (chmod(Folder.c_str(), 0555) != 0) {
        return -1;
    }
    const pid_t Pid = fork();
    if (Pid == 0) {
        // The group is set first, because after setuid the process may no longer change it. Exit
        // status 100 marks that the drop failed.
        if (Root && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(100);
        }
        // _exit returns Step's result as the status without running the exit handlers copied from
        // the test process.
        _exit(Step());
    }
    int Status = 0;
    waitpid(Pid, &Status, 0);
    // The folder is reopened whatever the child did. A child that did not exit normally, for
    // instance one killed by a signal, gives -1.
    chmod(Folder.c_str(), 0755);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TEST_F(IniWrite, NeverRewritesTheFileInPlace) {
    // Where no new file can be made beside the old one (a full disk, a closed folder) the
    // save fails and the old file stays as it was, instead of being cut off mid-write.
    const std::string Before = "[Settings]\r\nAlbumName=keep me whole\r\nB=2\r\n";
    WriteTestFile(path(), Before);
    const std::string Name = path();
    // The child's status is 0 when the write failed with the expected message. The parent then
    // confirms the file is byte for byte as before and is the only entry in the folder.
    const int Status = WithFolderClosedToNewFiles(Dir.Path(), Name, [&Name] {
        try {
            TIniFile(Name).WriteString("Settings", "AlbumName", "a new and longer value");
            return 1;
        } catch (const EWriteError& E) {
            return E.Message() == "Unable to write to " + Name ? 0 : 2;
        }
    });
    EXPECT_EQ(Status, 0) << "1: no error raised; 2: another message";
    EXPECT_EQ(ReadTestFile(path()), Before);
    EXPECT_EQ(FindFiles(Dir / "*").size(), 1u);
}

} // namespace
