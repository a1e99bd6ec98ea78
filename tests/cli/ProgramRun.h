// velaro and Tessivo as a user starts them from a shell: a test runs a built program as a
// process with a time limit, on the offscreen platform unless it says otherwise, and
// judges its exit status, what it wrote on standard error and the files it left. A
// program that waits is killed at the limit and the test fails.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <optional>
#include <string>
#include <vector>

#include "TestFiles.h"

// The page check's texts as the programs write them on standard error.
extern const std::string kOverwriteQuestion;
extern const std::string kDeleteQuestion;
extern const std::string kBadFolderWarning;
extern const std::string kVelaroNeedsDisplay;
extern const std::string kTessivoNeedsDisplay;

struct TOutcome {
    bool TimedOut = false;
    int Status = -1; // exit status; -1 when killed by a signal
    int Signal = 0;
    std::string Err;
};

struct TStart {
    std::vector<std::string> Args;
    // The platform chosen through QT_QPA_PLATFORM; nullopt chooses none. DISPLAY and
    // WAYLAND_DISPLAY are never passed on, unless set here.
    std::optional<std::string> Platform = "offscreen";
    std::optional<std::string> Display;
    std::optional<std::string> WaylandDisplay;
    // Largest file the program may write (RLIMIT_FSIZE), as on a nearly full disk. With
    // IgnoreFileSizeSignal the child starts with SIGXFSZ ignored; without it the signal
    // is at its default, as a shell's "ulimit -f" leaves it.
    std::optional<rlim_t> FileSizeLimit;
    bool IgnoreFileSizeSignal = true;
};

// A start with the one argument Arg.
TStart Given(const std::string& Arg);

// Runs Program as Start says and waits for it up to the time limit.
TOutcome RunProgram(const std::string& Program, const TStart& Start);

// The outcome in words, for a failed expectation.
std::string Describe(const TOutcome& Outcome);

bool Contains(const std::string& Text, const std::string& Part);

// Copies (or hard-links) File into Folder; fails the test when it cannot.
void Place(const std::string& File, const std::string& Folder);

// One test's world: the programs in a folder of their own (their "Settings.ini" lives
// beside them, so parallel tests never share one) and a picture folder.
class TProgramsTest : public ::testing::Test {
protected:
    void SetUp() override;

    std::string Velaro() const { return Dir / "bin/velaro"; }
    std::string Tessivo() const { return Dir / "bin/Tessivo"; }
    std::string SettingsFile() const { return Dir / "bin/Settings.ini"; }

    // A small JPEG picture Name in the picture folder.
    void Picture(const std::string& Name);

    TempDir Dir;
    const std::string Pics = Dir / "pics";
};
