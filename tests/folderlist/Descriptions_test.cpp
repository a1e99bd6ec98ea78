#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "Exceptions.h"
#include "FileAttrs.h"
#include "FileSystem.h"
#include "TestFiles.h"
#include "clsDir.h"

namespace {

class Descriptions : public ::testing::Test {
protected:
    void SetUp() override {
        WriteTestFile(Dir / "a.jpg", "");
        WriteTestFile(Dir / "b.png", "");
    }
    // The descriptions of a.jpg and b.png after listing with Desc as "imgdesc.dat".
    std::pair<std::string, std::string> Read(const std::string& Desc,
                                             const std::string& Masks = "*.jpg|*.png") {
        WriteTestFile(Dir / "imgdesc.dat", Desc);
        const CDir List(Dir.Path(), Masks, "imgdesc.dat");
        return {List.Items(List.FindFile("a.jpg")).FDescription,
                List.Items(List.FindFile("b.png")).FDescription};
    }
    std::vector<std::string> Leftovers() {
        std::vector<std::string> Names;
        for (const auto& E : std::filesystem::directory_iterator(Dir.Path())) {
            Names.push_back(E.path().filename().string());
        }
        std::sort(Names.begin(), Names.end());
        return Names;
    }
    TempDir Dir;
};

using Pair = std::pair<std::string, std::string>;

TEST_F(Descriptions, MatchedLinesAttachAndOthersAreIgnored) {
    EXPECT_EQ(Read("B.PNG|desc of b\r\nno separator here\r\nc.gif|gone\r\na.jpg|desc of a\r\n"),
              Pair("desc of a", "desc of b"));
}

TEST_F(Descriptions, TheLastLineForANameWins) {
    EXPECT_EQ(Read("a.jpg|first\r\na.jpg|second\r\n"), Pair("second", ""));
    EXPECT_EQ(Read("a.jpg|first\r\nA.JPG|\r\n"), Pair("", ""));
}

TEST_F(Descriptions, OnlyTheFirstBarSeparatesAndNothingIsTrimmed) {
    EXPECT_EQ(Read("a.jpg| x | y |<br>\r\n"), Pair(" x | y |<br>", ""));
    EXPECT_EQ(Read("|orphan\r\n a.jpg|blank before\r\nb.png |blank after\r\n"), Pair("", ""));
    EXPECT_EQ(Read("/some/folder/a.jpg|with folder\r\n"), Pair("with folder", ""));
}

TEST_F(Descriptions, EveryLineEndIsALineEnd) {
    struct Case {
        std::string Text;
        Pair Expected;
    };
    const Case Cases[] = {
        {"a.jpg|A\nb.png|B\n", {"A", "B"}},
        {"a.jpg|A\rb.png|B\r", {"A", "B"}},
        {"a.jpg|A\r\n\r\n\nb.png|B", {"A", "B"}},
        {"a.jpg|A\n\rb.png|B\r\r\n", {"A", "B"}},
        {std::string("a.jpg|A\0\r\nb.png|B\r\n", 20), {"A", ""}},
        {std::string("a.jpg|A\r\nb.png|B\0junk", 22), {"A", "B"}},
        {"", {"", ""}},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(Read(C.Text), C.Expected) << ::testing::PrintToString(C.Text);
    }
}

TEST_F(Descriptions, AFileListedTwiceGetsItOnTheFirstEntry) {
    WriteTestFile(Dir / "imgdesc.dat", "a.jpg|twice\r\n");
    const CDir List(Dir.Path(), "*.jpg|A.*", "imgdesc.dat");
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(List.Items(0).FDescription, "twice");
    EXPECT_EQ(List.Items(1).FDescription, "");
}

TEST_F(Descriptions, AFolderNamedLikeTheFileIsNoDescriptionFile) {
    ASSERT_TRUE(CreateDir(Dir / "imgdesc.dat"));
    const CDir List(Dir.Path(), "*.*", "imgdesc.dat");
    EXPECT_EQ(List.Count(), 2);
}

// Only a regular file is read: a named pipe would wait for a writer for ever and a link
// to /dev/zero would never end. Like any description file that exists but cannot be
// read, they end the listing with the open error. Each runs in a child with a time and
// memory limit, so that a fault fails the test instead of stopping it.
TEST_F(Descriptions, ADescriptionFileThatIsNoRegularFileCannotBeOpened) {
    const std::string Desc = Dir / "imgdesc.dat";
    for (const bool Pipe : {true, false}) {
        std::filesystem::remove(Desc);
        ASSERT_EQ(Pipe ? mkfifo(Desc.c_str(), 0644) : symlink("/dev/zero", Desc.c_str()), 0);
        const pid_t Child = fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            alarm(10);
#ifndef __SANITIZE_ADDRESS__
            // AddressSanitizer reserves far more address space; there its own allocator
            // limit stops a read without end.
            const rlimit Limit{1u << 30, 1u << 30};
            setrlimit(RLIMIT_AS, &Limit);
#endif
            try {
                const CDir List(Dir.Path(), "*.jpg", "imgdesc.dat");
            } catch (const EFOpenError& E) {
                _exit(E.Message() == "Cannot open file imgdesc.dat" ? 0 : 2);
            } catch (...) {
                _exit(3);
            }
            _exit(1);
        }
        int Status = 0;
        ASSERT_EQ(waitpid(Child, &Status, 0), Child);
        EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0)
            << (Pipe ? "named pipe" : "link to /dev/zero") << ", status " << Status;
    }
}

TEST_F(Descriptions, TheFileIsFoundWhateverTheCaseOfItsName) {
    // The second time a folder holds the exact name: a folder is no description file.
    for (const bool FolderOfExactName : {false, true}) {
        if (FolderOfExactName) {
            ASSERT_TRUE(CreateDir(Dir / "imgdesc.dat"));
        }
        WriteTestFile(Dir / "IMGDESC.DAT", "a.jpg|upper\r\n");
        const CDir List(Dir.Path(), "*.jpg", "imgdesc.dat");
        EXPECT_EQ(List.Items(0).FDescription, "upper") << FolderOfExactName;
        // Saving writes the same file, so the next listing reads what was saved.
        List.Items(0).FDescription = "saved";
        ASSERT_TRUE(List.SaveDescriptions("imgdesc.dat")) << FolderOfExactName;
        EXPECT_EQ(ReadTestFile(Dir / "IMGDESC.DAT"), "a.jpg|saved\r\n");
    }
    EXPECT_EQ(Leftovers(),
              (std::vector<std::string>{"IMGDESC.DAT", "a.jpg", "b.png", "imgdesc.dat"}));
    EXPECT_TRUE(DirectoryExists(Dir / "imgdesc.dat"));
}

TEST_F(Descriptions, SaveWritesDescribedEntriesInListOrder) {
    WriteTestFile(Dir / "c.png", "");
    WriteTestFile(Dir / "imgdesc.dat", "gone.jpg|old line\r\n");
    CDir List(Dir.Path(), "*.png|*.jpg", "imgdesc.dat");
    List.Sort(2);
    List.Items(List.FindFile("a.jpg")).FDescription = "line 1<br>line|2<br>";
    List.Items(List.FindFile("c.png")).FDescription = "c";
    ASSERT_TRUE(List.SaveDescriptions("imgdesc.dat"));
    EXPECT_EQ(ReadTestFile(Dir / "imgdesc.dat"), "c.png|c\r\na.jpg|line 1<br>line|2<br>\r\n");
    // Read back, the descriptions are the same.
    const CDir Again(Dir.Path(), "*.png|*.jpg", "imgdesc.dat");
    EXPECT_EQ(Again.Items(Again.FindFile("a.jpg")).FDescription, "line 1<br>line|2<br>");
    EXPECT_EQ(Again.Items(Again.FindFile("b.png")).FDescription, "");
}

TEST_F(Descriptions, SavingNothingWritesAnEmptyFile) {
    WriteTestFile(Dir / "imgdesc.dat", "a.jpg|old\r\n");
    CDir List(Dir.Path(), "*.*", "imgdesc.dat");
    List.Items(List.FindFile("a.jpg")).FDescription.clear();
    ASSERT_TRUE(List.SaveDescriptions("imgdesc.dat"));
    EXPECT_EQ(FileGetAttr(Dir / "imgdesc.dat"), faArchive);
    EXPECT_EQ(ReadTestFile(Dir / "imgdesc.dat"), "");
}

TEST_F(Descriptions, AFinalSlashOrARelativeFolderNamesTheSameFile) {
    ASSERT_TRUE(SetCurrentDir(ExtractFilePath(Dir.Path())));
    for (const std::string& Folder :
         {Dir.Path(), Dir.Path() + "/", ExtractFileName(Dir.Path()) + "/"}) {
        CDir List(Folder, "*.jpg", "imgdesc.dat");
        List.Items(0).FDescription = Folder;
        ASSERT_TRUE(List.SaveDescriptions("imgdesc.dat")) << Folder;
        EXPECT_EQ(ReadTestFile(Dir / "imgdesc.dat"), "a.jpg|" + Folder + "\r\n");
    }
    EXPECT_EQ(Leftovers(), (std::vector<std::string>{"a.jpg", "b.png", "imgdesc.dat"}));
}

TEST_F(Descriptions, SaveKeepsThePermissionsOfTheFileItReplaces) {
    WriteTestFile(Dir / "imgdesc.dat", "");
    ASSERT_EQ(chmod((Dir / "imgdesc.dat").c_str(), 0640), 0);
    CDir List(Dir.Path(), "*.jpg", "imgdesc.dat");
    List.Items(0).FDescription = "x";
    ASSERT_TRUE(List.SaveDescriptions("imgdesc.dat"));
    struct stat St{};
    ASSERT_EQ(stat((Dir / "imgdesc.dat").c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0640u);
}

TEST_F(Descriptions, ALinkNamedLikeTheFileIsReplacedAndAFifoNeverOpened) {
    WriteTestFile(Dir / "outside.txt", "not the folder's");
    std::filesystem::create_symlink(Dir / "outside.txt", Dir / "imgdesc.dat");
    CDir List(Dir.Path(), "*.jpg", "imgdesc.dat");
    List.Items(0).FDescription = "x";
    ASSERT_TRUE(List.SaveDescriptions("imgdesc.dat"));
    EXPECT_FALSE(std::filesystem::is_symlink(Dir / "imgdesc.dat"));
    EXPECT_EQ(ReadTestFile(Dir / "imgdesc.dat"), "a.jpg|x\r\n");
    EXPECT_EQ(ReadTestFile(Dir / "outside.txt"), "not the folder's");

    std::filesystem::remove(Dir / "imgdesc.dat");
    ASSERT_EQ(mkfifo((Dir / "imgdesc.dat").c_str(), 0644), 0);
    EXPECT_FALSE(List.SaveDescriptions("imgdesc.dat"));
    EXPECT_TRUE(std::filesystem::is_fifo(Dir / "imgdesc.dat"));
    EXPECT_EQ(Leftovers(),
              (std::vector<std::string>{"a.jpg", "b.png", "imgdesc.dat", "outside.txt"}));
}

// A child saves over and over and is killed at some moment of a save; then the next save
// is made. Every time the file is one whole version, and nothing else is left.
TEST_F(Descriptions, ASaveKilledAtAnyMomentLeavesNothingTheNextSaveDoesNotClear) {
    constexpr std::size_t kLength = 300000; // a save takes a while
    CDir List(Dir.Path(), "*.jpg", "imgdesc.dat");
    const auto Describe = [&List](int Version) {
        List.Items(0).FDescription = std::string(kLength, static_cast<char>('a' + Version % 26));
    };
    // How long one save takes here, to spread the kills over a save.
    Describe(0);
    const auto Start = std::chrono::steady_clock::now();
    ASSERT_TRUE(List.SaveDescriptions("imgdesc.dat"));
    const auto OneSave = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - Start);
    std::mt19937 Random(20240611);
    for (int Kill = 0; Kill < 25; ++Kill) {
        SCOPED_TRACE(Kill);
        int Saved[2];
        ASSERT_EQ(pipe(Saved), 0);
        const pid_t Child = fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            close(Saved[0]);
            for (int Version = 0;; ++Version) {
                Describe(Version);
                if (!List.SaveDescriptions("imgdesc.dat") || write(Saved[1], "s", 1) != 1) {
                    _exit(1);
                }
            }
        }
        close(Saved[1]);
        // Killed at a random moment of the save after a random number of whole ones (the
        // pause only chooses that moment; nothing waits on it).
        const int Whole = std::uniform_int_distribution<int>(1, 4)(Random);
        char Byte;
        for (int I = 0; I < Whole; ++I) {
            ASSERT_EQ(read(Saved[0], &Byte, 1), 1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, OneSave.count())(Random)));
        kill(Child, SIGKILL);
        waitpid(Child, nullptr, 0);
        close(Saved[0]);

        const std::string Left = ReadTestFile(Dir / "imgdesc.dat");
        EXPECT_EQ(Left.size(), kLength + 8) << "one whole version";
        Describe(Kill);
        ASSERT_TRUE(List.SaveDescriptions("imgdesc.dat"));
        EXPECT_EQ(Leftovers(), (std::vector<std::string>{"a.jpg", "b.png", "imgdesc.dat"}));
    }
}

// A save that cannot be done returns False, keeps the old file whole, leaves no
// temporary file behind and changes nothing in memory.
class FailedSave : public Descriptions {
protected:
    void SetUp() override {
        Descriptions::SetUp();
        WriteTestFile(Dir / "imgdesc.dat", "a.jpg|old\r\n");
        List = std::make_unique<CDir>(Dir.Path(), "*.*", "imgdesc.dat");
        List->Items(List->FindFile("b.png")).FDescription = std::string(4000, 'n');
    }
    void ExpectUnchanged() {
        EXPECT_EQ(ReadTestFile(Dir / "imgdesc.dat"), "a.jpg|old\r\n");
        EXPECT_EQ(List->Items(List->FindFile("a.jpg")).FDescription, "old");
        EXPECT_EQ(List->Items(List->FindFile("b.png")).FDescription, std::string(4000, 'n'));
    }
    std::unique_ptr<CDir> List;
};

TEST_F(FailedSave, AReadOnlyDescriptionFileIsNotReplaced) {
    ASSERT_TRUE(FileSetAttr(Dir / "imgdesc.dat", faReadOnly));
    EXPECT_FALSE(List->SaveDescriptions("imgdesc.dat"));
    ExpectUnchanged();
    EXPECT_TRUE(IsReadOnlyFile(Dir / "imgdesc.dat"));
    EXPECT_EQ(Leftovers(), (std::vector<std::string>{"a.jpg", "b.png", "imgdesc.dat"}));
}

TEST_F(FailedSave, AFolderThatRefusesNewFiles) {
    // Root writes into any folder; a folder part that is a file refuses everyone.
    EXPECT_FALSE(List->SaveDescriptions("a.jpg/imgdesc.dat"));
    EXPECT_FALSE(List->SaveDescriptions("missing/imgdesc.dat"));
    ASSERT_TRUE(CreateDir(Dir / "sub"));
    EXPECT_FALSE(List->SaveDescriptions("sub")) << "a folder is not replaced";
    ExpectUnchanged();
}

TEST_F(FailedSave, AWriteThatFailsHalfWayKeepsTheOldFile) {
    // No more than 100 bytes to any file: like a disk that fills up.
    EXPECT_EQ(
        WithFileSizeLimit(100, [this] { return List->SaveDescriptions("imgdesc.dat") ? 1 : 0; }), 0)
        << "the save must report False";
    ExpectUnchanged();
    EXPECT_EQ(Leftovers(), (std::vector<std::string>{"a.jpg", "b.png", "imgdesc.dat"}));
}

TEST_F(FailedSave, TheFolderGoneAfterListing) {
    TempDir Other;
    WriteTestFile(Other / "a.jpg", "");
    CDir Gone(Other.Path(), "*.jpg", "imgdesc.dat");
    Gone.Items(0).FDescription = "x";
    std::filesystem::remove_all(Other.Path());
    EXPECT_FALSE(Gone.SaveDescriptions("imgdesc.dat"));
    EXPECT_EQ(Gone.Items(0).FDescription, "x");
}

} // namespace
