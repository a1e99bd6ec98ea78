#include "IniFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <functional>

#include "Exceptions.h"
#include "FileSearch.h"
#include "FileSystem.h"
#include "TestFiles.h"

namespace {

const bool localeSet = std::setlocale(LC_ALL, "") != nullptr;

class IniRead : public ::testing::Test {
protected:
    std::string Read(const std::string& content, const std::string& key,
                     const std::string& section = "Settings") {
        WriteTestFile(dir / "Settings.ini", content);
        return TIniFile(dir / "Settings.ini").ReadString(section, key, "<default>");
    }
    TempDir dir;
};

TEST_F(IniRead, MissingFileSectionOrKeyGiveTheDefault) {
    EXPECT_EQ(TIniFile(dir / "none.ini").ReadString("Settings", "A", "d"), "d");
    EXPECT_EQ(TIniFile(dir / "none.ini").ReadInteger("Settings", "A", 42), 42);
    EXPECT_EQ(Read("[Other]\r\nA=1\r\n", "A"), "<default>");
    EXPECT_EQ(Read("[Settings]\r\nB=1\r\n", "A"), "<default>");
    EXPECT_EQ(Read("A=1\r\n[Settings]\r\n", "A"), "<default>") << "outside any section";
    EXPECT_EQ(Read("", "A"), "<default>");
}

TEST_F(IniRead, ValueRules) {
    struct Case {
        const char* file;
        const char* key;
        std::string value;
    };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.file, c.key), c.value) << ::testing::PrintToString(std::string(c.file));
    }
}

TEST_F(IniRead, ValuesAreCutTo2047CharactersNeverInsideOne) {
    EXPECT_EQ(Read("[Settings]\r\nA=" + std::string(3000, 'v') + "\r\n", "A"),
              std::string(2047, 'v'));
    EXPECT_EQ(Read("[Settings]\r\nA=" + std::string(2047, 'v') + "\r\n", "A"),
              std::string(2047, 'v'));
    std::string wide;
    for (int i = 0; i < 2100; ++i) {
        wide += "\xC3\xA5";
    }
    EXPECT_EQ(Read("[Settings]\r\nA=" + wide + "\r\n", "A"), wide.substr(0, 2 * 2047));
}

TEST_F(IniRead, AFolderOrAnUnreadableFileGivesTheDefault) {
    ASSERT_TRUE(CreateDir(dir / "Settings.ini"));
    EXPECT_EQ(TIniFile(dir / "Settings.ini").ReadString("Settings", "A", "d"), "d");
}

struct IntCase {
    const char* text;
    std::int32_t value;
};

class IniInteger : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniInteger, ConvertsOrGivesTheDefault) {
    TempDir dir;
    const IntCase& c = GetParam();
    WriteTestFile(dir / "x.ini", std::string("[Settings]\r\nN=") + c.text + "\r\n");
    EXPECT_EQ(TIniFile(dir / "x.ini").ReadInteger("Settings", "N", -777), c.value) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IniInteger,
    ::testing::Values(IntCase{"99", 99}, IntCase{" 12 ", 12}, IntCase{"-3", -3}, IntCase{"+5", 5},
                      IntCase{"007", 7}, IntCase{"0x10", 16}, IntCase{"0X1f", 31},
                      IntCase{"$ff", 255}, IntCase{"x10", 16}, IntCase{"X7FFFFFFF", 2147483647},
                      IntCase{"-$10", -16}, IntCase{"$FFFFFFFF", -1},
                      IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", INT32_MIN},
                      IntCase{"16744576", 16744576}, IntCase{"abc", -777}, IntCase{"", -777},
                      IntCase{"2147483648", -777}, IntCase{"-2147483649", -777},
                      IntCase{"$100000000", -777}, IntCase{"0x", -777}, IntCase{"$", -777},
                      IntCase{"-", -777}, IntCase{"1.5", -777}, IntCase{"1 2", -777},
                      IntCase{"12abc", -777}, IntCase{"0xg", -777},
                      IntCase{"99999999999999999999", -777}, IntCase{"\"5\"", 5}));

TEST(StrToIntDef, RefusesBlanksAroundTheText) {
    EXPECT_EQ(StrToIntDef(" 5", 1), 1);
    EXPECT_EQ(StrToIntDef("5 ", 1), 1);
}

class IniWrite : public ::testing::Test {
protected:
    std::string path() { return dir / "Settings.ini"; }
    TempDir dir;
};

TEST_F(IniWrite, CreatesTheFileAndSectionWithCrLf) {
    TIniFile ini(path());
    ini.WriteString("Settings", "AlbumName", "My Catalog [date]");
    ini.WriteInteger("Settings", "ThumbsPerRow", -6);
    EXPECT_EQ(ReadTestFile(path()),
              "[Settings]\r\nAlbumName=My Catalog [date]\r\nThumbsPerRow=-6\r\n");
    EXPECT_EQ(ini.ReadString("Settings", "albumname", ""), "My Catalog [date]");
    EXPECT_EQ(ini.ReadInteger("SETTINGS", "ThumbsPerRow", 0), -6);
    // A file of nothing but a byte-order mark gets the section right after it.
    WriteTestFile(path(), "\xEF\xBB\xBF");
    ini.WriteString("Settings", "A", "1");
    EXPECT_EQ(ReadTestFile(path()), "\xEF\xBB\xBF[Settings]\r\nA=1\r\n");
}

TEST_F(IniWrite, AHandEditedFileKeepsItsOtherLines) {
    const std::string before = "; my notes\n"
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
    WriteTestFile(path(), before);
    TIniFile ini(path());
    ini.WriteString("Settings", "AlbumName", "new");
    ini.WriteString("Settings", "Added", "1");
    ini.WriteString("Other", "A", "changed");
    ini.WriteString("Fresh", "K", "v");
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
    TIniFile ini(path());
    ini.WriteString("Settings", "A", "one\r\n[Evil]\r\nB=two");
    ini.WriteString("Settings", "C", "");
    EXPECT_EQ(ReadTestFile(path()), "[Settings]\r\nA=one\r\nC=\r\n");
    EXPECT_EQ(ini.ReadString("Evil", "B", "none"), "none");
    EXPECT_EQ(ini.ReadString("Settings", "C", "none"), "");
}

TEST_F(IniWrite, RoundTripLosesOnlyBlanksAndOneQuotePair) {
    TIniFile ini(path());
    ini.WriteString("Settings", "A", "  'quoted'  ");
    EXPECT_EQ(ini.ReadString("Settings", "A", ""), "quoted");
    ini.WriteString("Settings", "A", "Copyright &copy Your Name");
    EXPECT_EQ(ini.ReadString("Settings", "A", ""), "Copyright &copy Your Name");
}

TEST_F(IniWrite, AFailedWriteRaisesAndKeepsTheFile) {
    WriteTestFile(path(), "[Settings]\r\nA=1\r\n");
    ASSERT_TRUE(FileSetAttr(path(), faReadOnly));
    const std::vector<std::string> names = {path(), dir / "Settings.ini/x.ini",
                                            dir / "missing/x.ini", dir.Path()};
    for (const std::string& name : names) {
        try {
            TIniFile(name).WriteString("Settings", "A", "2");
            ADD_FAILURE() << "no error for " << name;
        } catch (const EWriteError& e) {
            EXPECT_EQ(e.Message(), "Unable to write to " + name);
        }
    }
    EXPECT_EQ(ReadTestFile(path()), "[Settings]\r\nA=1\r\n");
    EXPECT_EQ(FindFiles(dir / "*").size(), 1u) << "no temporary file left";
}

// Runs Step in a child process that may write the file Path but create nothing in its
// folder (for root, who ignores a folder's permissions, the child runs as nobody); the
// child's exit status.
int WithFolderClosedToNewFiles(const std::string& folder, const std::string& path,
                               const std::function<int()>& step) {
    const bool root = geteuid() == 0;
    if (root) {
        if (chown(path.c_str(), 65534, 65534) != 0 || chmod(folder.c_str(), 0755) != 0) {
            return -1;
        }
    } else if (chmod(folder.c_str(), 0555) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(100);
        }
        _exit(step());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    chmod(folder.c_str(), 0755);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(IniWrite, NeverRewritesTheFileInPlace) {
    // Where no new file can be made beside the old one (a full disk, a closed folder) the
    // save fails and the old file stays as it was, instead of being cut off mid-write.
    const std::string before = "[Settings]\r\nAlbumName=keep me whole\r\nB=2\r\n";
    WriteTestFile(path(), before);
    const std::string name = path();
    const int status = WithFolderClosedToNewFiles(dir.Path(), name, [&name] {
        try {
            TIniFile(name).WriteString("Settings", "AlbumName", "a new and longer value");
            return 1;
        } catch (const EWriteError& e) {
            return e.Message() == "Unable to write to " + name ? 0 : 2;
        }
    });
    EXPECT_EQ(status, 0) << "1: no error raised; 2: another message";
    EXPECT_EQ(ReadTestFile(path()), before);
    EXPECT_EQ(FindFiles(dir / "*").size(), 1u);
}

} // namespace
