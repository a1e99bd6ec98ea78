// velaro and Tessivo as a user starts them from a shell: each test runs the built
// program as a process with a time limit, on the offscreen platform unless it says
// otherwise, and judges its exit status, what it wrote on standard error and the files
// it left. A program that waits is killed at the limit and the test fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestFiles.h"
#include "TestPictures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr auto kTimeLimit = std::chrono::seconds(10);

// The page check's texts as the programs write them on standard error.
const std::string kOverwriteQuestion =
    "Confirm: Selected Catalog file already exists in selected directory !\n"
    "Do you want to overwrite existing file ?\n";
const std::string kDeleteQuestion =
    "Confirm: There is probably at least one Catalog file already in selected directory !\n"
    "Do you want to delete these existing files ?\n";
const std::string kBadFolderWarning =
    "Warning: Selected image source / catalog directory does not exist or it is not "
    "writable !\nPlease select correct source image directory before continue.\n\n"
    "Note: Catalog file is saved in this same directory.\n";
const std::string kVelaroNeedsDisplay =
    "velaro needs a display (DISPLAY or WAYLAND_DISPLAY); given a picture folder "
    "(velaro <folder>) it generates the album without one.\n";
const std::string kTessivoNeedsDisplay = "Tessivo needs a display (DISPLAY or WAYLAND_DISPLAY).\n";

struct TOutcome {
    bool TimedOut = false;
    int Status = -1; // exit status; -1 when killed by a signal
    int Signal = 0;
    std::string Err;
};

struct TStart {
    std::vector<std::string> Args;
    // The platform chosen through QT_QPA_PLATFORM; nullopt chooses none. DISPLAY and
    // WAYLAND_DISPLAY are never passed on.
    std::optional<std::string> Platform = "offscreen";
    // Largest file the program may write (RLIMIT_FSIZE), as on a nearly full disk.
    std::optional<rlim_t> FileSizeLimit;
};

// A start with the one argument Arg.
TStart Given(const std::string& Arg) {
    TStart Start;
    Start.Args = {Arg};
    return Start;
}

// Runs Program as Start says and waits for it up to the time limit.
TOutcome RunProgram(const std::string& Program, const TStart& Start) {
    const TempDir ErrDir; // removed also when the run fails half-way
    const std::string ErrFile = ErrDir / "stderr";
    std::vector<std::string> Env;
    for (char** E = environ; *E != nullptr; ++E) {
        const std::string V = *E;
        if (V.rfind("DISPLAY=", 0) != 0 && V.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            V.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            Env.push_back(V);
        }
    }
    if (Start.Platform) {
        Env.push_back("QT_QPA_PLATFORM=" + *Start.Platform);
    }
    std::vector<char*> EnvP;
    for (auto& V : Env) {
        EnvP.push_back(V.data());
    }
    EnvP.push_back(nullptr);
    std::vector<std::string> Args = Start.Args;
    Args.insert(Args.begin(), Program);
    std::vector<char*> ArgP;
    for (auto& A : Args) {
        ArgP.push_back(A.data());
    }
    ArgP.push_back(nullptr);

    const pid_t Pid = fork();
    if (Pid == 0) {
        setpgid(0, 0);
        const int In = open("/dev/null", O_RDONLY);
        const int Out = open("/dev/null", O_WRONLY);
        const int Err = open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (In < 0 || Out < 0 || Err < 0) {
            _exit(126);
        }
        dup2(In, 0);
        dup2(Out, 1);
        dup2(Err, 2);
        if (Start.FileSizeLimit) {
            // A write beyond the limit then fails with an error instead of a signal.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit Limit{*Start.FileSizeLimit, *Start.FileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &Limit);
        }
        execve(Program.c_str(), ArgP.data(), EnvP.data());
        _exit(127);
    }
    TOutcome Outcome;
    if (Pid < 0) {
        ADD_FAILURE() << "cannot start " << Program;
        return Outcome;
    }
    const auto Deadline = std::chrono::steady_clock::now() + kTimeLimit;
    int WaitStatus = 0;
    while (waitpid(Pid, &WaitStatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > Deadline) {
            Outcome.TimedOut = true;
            kill(-Pid, SIGKILL);
            waitpid(Pid, &WaitStatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(WaitStatus)) {
        Outcome.Status = WEXITSTATUS(WaitStatus);
    } else if (WIFSIGNALED(WaitStatus)) {
        Outcome.Signal = WTERMSIG(WaitStatus);
    }
    Outcome.Err = ReadTestFile(ErrFile);
    return Outcome;
}

std::string Describe(const TOutcome& O) {
    return (O.TimedOut ? std::string("timed out; ") : std::string()) + "status " +
           std::to_string(O.Status) + ", signal " + std::to_string(O.Signal) + ", stderr:\n" +
           O.Err;
}

bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

// Copies (or hard-links) File into Folder.
void Place(const std::string& File, const std::string& Folder) {
    const fs::path To = fs::path(Folder) / fs::path(File).filename();
    std::error_code Ec;
    fs::create_hard_link(File, To, Ec);
    if (Ec) {
        fs::copy_file(File, To, Ec);
    }
    ASSERT_FALSE(Ec) << "cannot place " << File << ": " << Ec.message();
}

// One test's world: the programs in a folder of their own (their "Settings.ini" lives
// beside them, so parallel tests never share one) and a picture folder.
class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(Dir / "bin");
        fs::create_directory(Pics);
        const std::string Built = fs::path(LV_VELARO).parent_path();
        for (const std::string& F : {std::string(LV_VELARO), std::string(LV_TESSIVO),
                                     Built + "/default.jpg", Built + "/lumivar.hlp"}) {
            Place(F, Dir / "bin");
        }
    }

    std::string Velaro() const { return Dir / "bin/velaro"; }
    std::string Tessivo() const { return Dir / "bin/Tessivo"; }
    std::string SettingsFile() const { return Dir / "bin/Settings.ini"; }

    void Picture(const std::string& Name) {
        ASSERT_TRUE(WriteTestJpeg(Pics + "/" + Name, 64, 48)) << Name;
    }

    TempDir Dir;
    const std::string Pics = Dir / "pics";
};

TEST_F(Programs, ACompleteRunEndsWithZeroAndSavesNoSettings) {
    Picture("a.jpg");
    Picture("b.jpg");
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 0) << Describe(O);
    EXPECT_TRUE(fs::is_regular_file(Pics + "/_cat.html"));
    EXPECT_TRUE(fs::is_regular_file(Pics + "/lvdata/a.jpg"));
    EXPECT_TRUE(fs::is_regular_file(Pics + "/lvdata/b.html"));
    EXPECT_FALSE(fs::exists(SettingsFile()));
}

TEST_F(Programs, FileNamesReachThePagesAsTheyAreSpelt) {
    Picture("a&amp;b.jpg");
    Picture("two\nlines.jpg");
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    ASSERT_EQ(O.Status, 0) << Describe(O);
    const std::string Index = ReadTestFile(Pics + "/_cat.html");
    // Shown as "a&amp;b.jpg", not as "a&b.jpg"; the link keeps its percent-encoding.
    EXPECT_TRUE(Contains(Index, "window.status='a&amp;amp;b.jpg'")) << Index;
    EXPECT_TRUE(Contains(Index, "alt=\"a&amp;amp;b.jpg\"")) << Index;
    EXPECT_TRUE(Contains(Index, "a%26amp%3Bb")) << Index;
    // The line break would end the mouse-over script's string; a blank stands for it.
    EXPECT_TRUE(Contains(Index, "window.status='two lines.jpg'")) << Index;
    EXPECT_TRUE(Contains(Index, "two%0Alines")) << Index;
    EXPECT_TRUE(Contains(ReadTestFile(Pics + "/lvdata/a&amp;b.html"),
                         "<title>\r\na&amp;amp;b.jpg\r\n</title>"));
}

TEST_F(Programs, AnEarlierAlbumIsAskedAboutAndLeftAsItWas) {
    struct Case {
        std::string Earlier, Question;
        int Status;
        bool Runs; // declining the question about numbered pages still passes the check
    };
    const Case Cases[] = {
        {"_cat.html", kOverwriteQuestion, 1, false},
        {"_cat002.html", kDeleteQuestion, 0, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Earlier);
        fs::remove_all(Pics);
        fs::create_directory(Pics);
        Picture("a.jpg");
        WriteTestFile(Pics + "/" + C.Earlier, "the earlier album");
        const TOutcome O = RunProgram(Velaro(), Given(Pics));
        ASSERT_FALSE(O.TimedOut) << Describe(O);
        EXPECT_EQ(O.Status, C.Status) << Describe(O);
        EXPECT_TRUE(Contains(O.Err, C.Question)) << O.Err;
        EXPECT_EQ(ReadTestFile(Pics + "/" + C.Earlier), "the earlier album");
        EXPECT_EQ(fs::exists(Pics + "/lvdata"), C.Runs);
    }
}

TEST_F(Programs, AMissingFolderIsWarnedAboutOnStandardError) {
    const TOutcome O = RunProgram(Velaro(), Given(Dir / "nowhere"));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 1) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, kBadFolderWarning)) << O.Err;
    EXPECT_FALSE(fs::exists(Dir / "nowhere"));
}

TEST_F(Programs, TheErrorLogGoesToStandardErrorOneMessageALine) {
    // A folder without pictures: the run's log holds one message.
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 1) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, "Selected directory does not contain supported image files !\n"))
        << O.Err;
    EXPECT_FALSE(Contains(O.Err, "\r"));
    EXPECT_FALSE(fs::exists(Pics + "/_cat.html"));
}

TEST_F(Programs, APngThatMakesLibpngWarnGivesItsBoxesOnStandardError) {
    Place(LV_TESTDATA_DIR "/libpng-testpngs/crashers/empty_ancillary_chunks.png", Pics);
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 0) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, "\nPNG Error: ") || O.Err.rfind("PNG Error: ", 0) == 0) << O.Err;
    EXPECT_TRUE(fs::is_regular_file(Pics + "/lvdata/empty_ancillary_chunks.jpg"));
    EXPECT_TRUE(fs::is_regular_file(Pics + "/_cat.html"));
}

TEST_F(Programs, AFullDiskEndsTheRunWithItsError) {
    Picture("a.jpg");
    TStart Start = Given(Pics);
    Start.FileSizeLimit = 200; // no thumbnail and no page fits
    const TOutcome O = RunProgram(Velaro(), Start);
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 1) << Describe(O);
    // The application's error box: its title, then the runtime's message.
    EXPECT_TRUE(Contains(O.Err, "Lumivar: ")) << O.Err;
    EXPECT_FALSE(fs::exists(Pics + "/_cat.html")) << "the run ended at its first picture";
    EXPECT_FALSE(fs::exists(SettingsFile()));
}

TEST_F(Programs, AThumbnailFolderThatIsAFileEndsTheRunWithItsError) {
    Picture("a.jpg");
    WriteTestFile(Pics + "/lvdata", "not a folder");
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 1) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, "Lumivar: Cannot create file " + Pics + "/lvdata/")) << O.Err;
    EXPECT_EQ(ReadTestFile(Pics + "/lvdata"), "not a folder");
}

TEST_F(Programs, AThumbnailFolderThatIsALinkIsNotCleaned) {
    Picture("a.jpg");
    fs::create_directory(Dir / "elsewhere");
    WriteTestFile(Dir / "elsewhere/keep.txt", "not the album's");
    fs::create_directory_symlink(Dir / "elsewhere", Pics + "/lvdata");
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    // The run goes on, and its log makes it an incomplete one.
    EXPECT_EQ(O.Status, 1) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, "Thumbnail directory was not completely cleaned up.\n")) << O.Err;
    EXPECT_EQ(ReadTestFile(Dir / "elsewhere/keep.txt"), "not the album's");
    EXPECT_TRUE(fs::is_regular_file(Pics + "/_cat.html"));
}

// Needs the picture reader's own check for special files as well as the streams'.
TEST_F(Programs, AFifoNamedLikeAPictureGetsTheSubstituteThumbnail) {
    Picture("a.jpg");
    ASSERT_EQ(mkfifo((Pics + "/x.jpg").c_str(), 0644), 0);
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 0) << Describe(O);
    EXPECT_TRUE(fs::is_regular_file(Pics + "/lvdata/x.jpg"));
    EXPECT_TRUE(fs::is_fifo(Pics + "/x.jpg"));

    // The editor lists it without waiting on it.
    const TOutcome E = RunProgram(Tessivo(), Given(Pics));
    ASSERT_FALSE(E.TimedOut) << Describe(E);
    EXPECT_EQ(E.Status, 0) << Describe(E);
}

TEST_F(Programs, SpecialFilesAsSettingsOrDescriptionsNeverBlock) {
    Picture("a.jpg");
    ASSERT_EQ(mkfifo(SettingsFile().c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((Pics + "/imgdesc.dat").c_str(), 0644), 0);
    const TOutcome O = RunProgram(Velaro(), Given(Pics));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    // Settings that cannot be read give the defaults; an unreadable description file
    // fails the listing with its error.
    EXPECT_EQ(O.Status, 1) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, "Cannot open file")) << O.Err;
    const TOutcome E = RunProgram(Tessivo(), Given(Pics));
    ASSERT_FALSE(E.TimedOut) << Describe(E);
    EXPECT_EQ(E.Status, 0) << Describe(E);
    EXPECT_TRUE(Contains(E.Err, "Scrivane: Cannot open file")) << E.Err;
}

TEST_F(Programs, WithoutAnyDisplayAFolderRunIsOffscreenAndTheRestSayWhatTheyNeed) {
    Picture("a.jpg");
    TStart Folder = Given(Pics);
    Folder.Platform = std::nullopt;
    const TOutcome O = RunProgram(Velaro(), Folder);
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 0) << Describe(O);
    EXPECT_TRUE(fs::is_regular_file(Pics + "/_cat.html"));

    struct Case {
        std::string Program;
        std::optional<std::string> Platform;
        std::string Err;
    };
    const Case Cases[] = {
        {Velaro(), std::nullopt, kVelaroNeedsDisplay},
        {Tessivo(), std::nullopt, kTessivoNeedsDisplay},
        // Offscreen the wizard alone has nobody to wait for.
        {Velaro(), "offscreen", kVelaroNeedsDisplay},
    };
    for (const Case& C : Cases) {
        TStart Start;
        Start.Platform = C.Platform;
        const TOutcome N = RunProgram(C.Program, Start);
        ASSERT_FALSE(N.TimedOut) << C.Program << ": " << Describe(N);
        EXPECT_EQ(N.Status, 2) << C.Program << ": " << Describe(N);
        // Qt may add its own notes once the application exists; without a display it
        // never gets that far, so the line is all there is.
        if (C.Platform) {
            EXPECT_TRUE(Contains(N.Err, C.Err)) << C.Program << ": " << N.Err;
        } else {
            EXPECT_EQ(N.Err, C.Err) << C.Program;
        }
    }
}

} // namespace
