/*
 * Runs a built program as a child process for a test and reports how it ended. RunProgram copies
 * the test's own environment without the display and platform variables, then adds back only those
 * the TStart sets. It forks a child that gets its own process group, reads /dev/null, writes its
 * standard output to /dev/null and its standard error to a file in a temporary folder, and may get
 * a file-size limit before execve. The parent polls until the child ends or kHangLimit passes,
 * kills the whole group at the limit, and then reads the error file. SetUp places both programs
 * and their data files in the fixture's bin folder.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "HangLimit.h"
#include "TestPictures.h"

// The parent's environment, filtered entry by entry below because execve takes an explicit list.
extern char** environ;

namespace fs = std::filesystem;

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

TStart Given(const std::string& Arg) {
    TStart Start;
    Start.Args = {Arg};
    return Start;
}

TOutcome RunProgram(const std::string& Program, const TStart& Start) {
    const TempDir ErrDir; // removed also when the run fails half-way
    const std::string ErrFile = ErrDir / "stderr";
    std::vector<std::string> Env;
    for (char** Entry = environ; *Entry != nullptr; ++Entry) {
        const std::string Variable = *Entry;
        // rfind with position 0 is a prefix test: "DISPLAY=:0" is dropped, while "MYDISPLAY=x" is
        // kept.
        if (Variable.rfind("DISPLAY=", 0) != 0 && Variable.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            Variable.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            Env.push_back(Variable);
        }
    }
    if (Start.Platform) {
        Env.push_back("QT_QPA_PLATFORM=" + *Start.Platform);
    }
    if (Start.Display) {
        Env.push_back("DISPLAY=" + *Start.Display);
    }
    if (Start.WaylandDisplay) {
        Env.push_back("WAYLAND_DISPLAY=" + *Start.WaylandDisplay);
    }
    // These point into Env's and Args' strings, which stay unchanged until execve, so the pointers
    // stay valid.
    std::vector<char*> EnvPointers;
    for (auto& Variable : Env) {
        EnvPointers.push_back(Variable.data());
    }
    EnvPointers.push_back(nullptr);
    std::vector<std::string> Args = Start.Args;
    // argv[0] is the program path itself.
    Args.insert(Args.begin(), Program);
    std::vector<char*> ArgPointers;
    for (auto& Arg : Args) {
        ArgPointers.push_back(Arg.data());
    }
    ArgPointers.push_back(nullptr);

    const pid_t Pid = fork();
    if (Pid == 0) {
        // Its own group lets kill(-Pid) at the deadline also reach any processes the program
        // started.
        setpgid(0, 0);
        const int In = open("/dev/null", O_RDONLY);
        const int Out = open("/dev/null", O_WRONLY);
        const int Err = open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // 126 means a redirection failed and 127 means execve failed; the parent sees either one
        // as Status.
        if (In < 0 || Out < 0 || Err < 0) {
            _exit(126);
        }
        dup2(In, 0);
        dup2(Out, 1);
        dup2(Err, 2);
        // An ignored SIGXFSZ survives execve, so a write past the limit fails with EFBIG instead
        // of killing the process.
        signal(SIGXFSZ, Start.IgnoreFileSizeSignal ? SIG_IGN : SIG_DFL);
        if (Start.FileSizeLimit) {
            // Soft and hard limits are equal, so the child cannot raise its own limit.
            const rlimit Limit{*Start.FileSizeLimit, *Start.FileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &Limit);
        }
        execve(Program.c_str(), ArgPointers.data(), EnvPointers.data());
        _exit(127);
    }
    TOutcome Outcome;
    // When fork fails, the outcome keeps its defaults: Status -1, Signal 0, not timed out.
    if (Pid < 0) {
        ADD_FAILURE() << "cannot start " << Program;
        return Outcome;
    }
    const auto Deadline = std::chrono::steady_clock::now() + kHangLimit;
    int WaitStatus = 0;
    while (waitpid(Pid, &WaitStatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > Deadline) {
            Outcome.TimedOut = true;
            kill(-Pid, SIGKILL);
            // Reaping after the kill keeps no zombie and fills WaitStatus with SIGKILL, so Signal
            // becomes 9.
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

// For example: "timed out; status -1, signal 9, stderr:" followed by the captured text.
std::string Describe(const TOutcome& Outcome) {
    return (Outcome.TimedOut ? std::string("timed out; ") : std::string()) + "status " +
           std::to_string(Outcome.Status) + ", signal " + std::to_string(Outcome.Signal) +
           ", stderr:\n" + Outcome.Err;
}

bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

void Place(const std::string& File, const std::string& Folder) {
    const fs::path To = fs::path(Folder) / fs::path(File).filename();
    std::error_code Error;
    // A hard link fails across file systems; copy_file then tries again and clears Error when it
    // succeeds.
    fs::create_hard_link(File, To, Error);
    if (Error) {
        fs::copy_file(File, To, Error);
    }
    // ASSERT_FALSE returns only from Place, so the calling test goes on after a failure.
    ASSERT_FALSE(Error) << "cannot place " << File << ": " << Error.message();
}

void TProgramsTest::SetUp() {
    fs::create_directory(Dir / "bin");
    fs::create_directory(Pics);
    // The data files are taken from the folder of the built velaro.
    const std::string Built = fs::path(LV_VELARO).parent_path();
    for (const std::string& File : {std::string(LV_VELARO), std::string(LV_TESSIVO),
                                    Built + "/default.jpg", Built + "/lumivar.hlp"}) {
        Place(File, Dir / "bin");
    }
}

void TProgramsTest::Picture(const std::string& Name) {
    ASSERT_TRUE(WriteTestJpeg(Pics + "/" + Name, 64, 48)) << Name;
}
