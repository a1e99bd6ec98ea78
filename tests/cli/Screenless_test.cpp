// The programs where nobody sees their windows, or where no window can be shown at all:
// Qt's screenless platforms, no display, a display named but not there, a platform that
// cannot start, and folders named like Qt's options. No start waits, none ends in Qt's
// abort, and the one argument is always the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TestFiles.h"
#include "TestPictures.h"

namespace {

namespace fs = std::filesystem;

// Nothing answers there: no X server on this display number, no Wayland socket of this
// name, no Qt platform plugin of this name.
const std::string kNoXServer = ":99";
const std::string kNoWayland = "lv-no-such-wayland";
const std::string kNoPlatform = "lv-no-such-platform";

// The text of Qt's abort when no platform could start.
const std::string kQtAbortText = "no Qt platform plugin could be initialized";

enum class TWho { Velaro, Tessivo };

// One start: who, with which argument (none when empty), on which platform or display,
// and what a user then finds.
struct TScreenCase {
    const char* What;
    TWho Who;
    std::string Folder; // relative to the test's folder, where the programs start
    std::optional<std::string> Platform, Display, WaylandDisplay;
    int Status;
    std::string Err; // a part of standard error
    bool ExactErr;   // standard error is Err and nothing else
    bool Album;      // the folder holds the album afterwards, else only what it held
};

class Screenless : public TProgramsTest {
protected:
    void SetUp() override {
        TProgramsTest::SetUp();
        // Arguments such as "-reverse" are relative names; TempDir restores the directory.
        ASSERT_EQ(chdir(Dir.Path().c_str()), 0);
    }

    // A fresh folder Name (relative to the test's folder) holding one picture.
    void FreshFolder(const std::string& Name) {
        fs::remove_all(Dir / Name);
        fs::create_directory(Dir / Name);
        ASSERT_TRUE(WriteTestJpeg(Dir / Name + "/a.jpg", 64, 48));
    }

    static std::vector<std::string> Entries(const std::string& Folder) {
        std::vector<std::string> Names;
        for (const auto& Entry : fs::recursive_directory_iterator(Folder)) {
            Names.push_back(fs::relative(Entry.path(), Folder).string());
        }
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    void Check(const TScreenCase& C) {
        SCOPED_TRACE(C.What);
        const std::string Folder = C.Folder.empty() ? "pics" : C.Folder;
        FreshFolder(Folder);
        TStart Start;
        if (!C.Folder.empty()) {
            Start.Args = {C.Folder};
        }
        Start.Platform = C.Platform;
        Start.Display = C.Display;
        Start.WaylandDisplay = C.WaylandDisplay;
        const TOutcome O = RunProgram(C.Who == TWho::Velaro ? Velaro() : Tessivo(), Start);
        ASSERT_FALSE(O.TimedOut) << Describe(O);
        EXPECT_EQ(O.Signal, 0) << Describe(O);
        EXPECT_EQ(O.Status, C.Status) << Describe(O);
        if (C.ExactErr) {
            EXPECT_EQ(O.Err, C.Err);
        } else {
            EXPECT_TRUE(Contains(O.Err, C.Err)) << O.Err;
        }
        EXPECT_FALSE(Contains(O.Err, kQtAbortText)) << O.Err;
        if (C.Status == 0 && C.Who == TWho::Velaro) {
            // Nothing was asked of a person who is not there, and nobody was told to
            // find a display.
            EXPECT_FALSE(Contains(O.Err, "Confirm: ")) << O.Err;
            EXPECT_FALSE(Contains(O.Err, kVelaroNeedsDisplay)) << O.Err;
        }
        const std::vector<std::string> Album = {"_cat.html", "a.jpg", "lvdata", "lvdata/a.html",
                                                "lvdata/a.jpg"};
        const std::vector<std::string> Untouched = {"a.jpg"};
        EXPECT_EQ(Entries(Dir / Folder), C.Album ? Album : Untouched);
        // The album of a folder given as an option's name lands there, not elsewhere.
        EXPECT_FALSE(fs::exists(Dir / "_cat.html"));
    }
};

TEST_F(Screenless, AFolderRunMakesItsAlbumWhereverNoDisplayCanBeReached) {
    const TScreenCase Cases[] = {
        {"no display at all", TWho::Velaro, "pics", std::nullopt, {}, {}, 0, "", false, true},
        {"minimal", TWho::Velaro, "pics", "minimal", {}, {}, 0, "", false, true},
        {"DISPLAY without a server",
         TWho::Velaro,
         "pics",
         std::nullopt,
         kNoXServer,
         {},
         0,
         "",
         false,
         true},
        {"WAYLAND_DISPLAY without a server",
         TWho::Velaro,
         "pics",
         std::nullopt,
         {},
         kNoWayland,
         0,
         "",
         false,
         true},
        {"xcb without a display", TWho::Velaro, "pics", "xcb", {}, {}, 0, "", false, true},
        {"an unknown platform", TWho::Velaro, "pics", kNoPlatform, {}, {}, 0, "", false, true},
        // The folder's name is not Qt's option: Qt takes none from the command line.
        {"a folder named -platform",
         TWho::Velaro,
         "-platform",
         std::nullopt,
         {},
         {},
         0,
         "",
         false,
         true},
        {"-platform, DISPLAY without a server",
         TWho::Velaro,
         "-platform",
         std::nullopt,
         kNoXServer,
         {},
         0,
         "",
         false,
         true},
        {"a folder named -reverse",
         TWho::Velaro,
         "-reverse",
         "offscreen",
         {},
         {},
         0,
         "",
         false,
         true},
    };
    for (const TScreenCase& C : Cases) {
        Check(C);
    }
}

TEST_F(Screenless, TheWizardWithoutAScreenSaysWhatItNeedsAndEndsWithTwo) {
    const TScreenCase Cases[] = {
        // Without a display Qt never starts, so the line is all there is.
        {"no display at all",
         TWho::Velaro,
         "",
         std::nullopt,
         {},
         {},
         2,
         kVelaroNeedsDisplay,
         true,
         false},
        // On a platform nobody sees, the wizard alone would wait for ever.
        {"offscreen", TWho::Velaro, "", "offscreen", {}, {}, 2, kVelaroNeedsDisplay, false, false},
        {"minimal", TWho::Velaro, "", "minimal", {}, {}, 2, kVelaroNeedsDisplay, false, false},
        {"DISPLAY without a server",
         TWho::Velaro,
         "",
         std::nullopt,
         kNoXServer,
         {},
         2,
         kVelaroNeedsDisplay,
         false,
         false},
        {"WAYLAND_DISPLAY without a server",
         TWho::Velaro,
         "",
         std::nullopt,
         {},
         kNoWayland,
         2,
         kVelaroNeedsDisplay,
         false,
         false},
        {"an unknown platform",
         TWho::Velaro,
         "",
         kNoPlatform,
         {},
         {},
         2,
         kVelaroNeedsDisplay,
         false,
         false},
    };
    for (const TScreenCase& C : Cases) {
        Check(C);
    }
}

TEST_F(Screenless, TheEditorEndsWithTwoWithoutADisplayAndLooksAtItsFolderWhereNobodySeesIt) {
    const TScreenCase Cases[] = {
        {"no display at all",
         TWho::Tessivo,
         "pics",
         std::nullopt,
         {},
         {},
         2,
         kTessivoNeedsDisplay,
         true,
         false},
        {"DISPLAY without a server",
         TWho::Tessivo,
         "pics",
         std::nullopt,
         kNoXServer,
         {},
         2,
         kTessivoNeedsDisplay,
         false,
         false},
        {"WAYLAND_DISPLAY without a server",
         TWho::Tessivo,
         "pics",
         std::nullopt,
         {},
         kNoWayland,
         2,
         kTessivoNeedsDisplay,
         false,
         false},
        {"xcb without a display",
         TWho::Tessivo,
         "pics",
         "xcb",
         {},
         {},
         2,
         kTessivoNeedsDisplay,
         false,
         false},
        {"an unknown platform",
         TWho::Tessivo,
         "pics",
         kNoPlatform,
         {},
         {},
         2,
         kTessivoNeedsDisplay,
         false,
         false},
        {"a folder named -platform",
         TWho::Tessivo,
         "-platform",
         std::nullopt,
         {},
         {},
         2,
         kTessivoNeedsDisplay,
         true,
         false},
        // Where nobody sees the window, it lists its folder and closes; it writes nothing.
        {"minimal", TWho::Tessivo, "pics", "minimal", {}, {}, 0, "", false, false},
    };
    for (const TScreenCase& C : Cases) {
        Check(C);
    }
}

TEST_F(Screenless, TheEditorTakesAFolderNamedLikeAnOptionOfQts) {
    // Its description file cannot be read, and the box that says so shows that the
    // editor listed "-reverse" rather than its own folder.
    FreshFolder("-reverse");
    ASSERT_EQ(mkfifo((Dir / "-reverse/imgdesc.dat").c_str(), 0644), 0);
    const TOutcome O = RunProgram(Tessivo(), Given("-reverse"));
    ASSERT_FALSE(O.TimedOut) << Describe(O);
    EXPECT_EQ(O.Status, 0) << Describe(O);
    EXPECT_TRUE(Contains(O.Err, "Scrivane: Cannot open file imgdesc.dat")) << O.Err;
}

TEST_F(Screenless, OnTheMinimalPlatformASecondRunIsAskedAboutAndDeclinedWithoutWaiting) {
    Picture("a.jpg");
    TStart Start = Given("pics");
    Start.Platform = "minimal";
    const TOutcome First = RunProgram(Velaro(), Start);
    ASSERT_FALSE(First.TimedOut) << Describe(First);
    ASSERT_EQ(First.Status, 0) << Describe(First);
    const std::string Page = ReadTestFile(Pics + "/_cat.html");
    ASSERT_NE(Page, "");

    // The earlier album file is asked about on standard error and No is the answer: the
    // run does not start, and the album stays as it was.
    const TOutcome Second = RunProgram(Velaro(), Start);
    ASSERT_FALSE(Second.TimedOut) << Describe(Second);
    EXPECT_EQ(Second.Status, 1) << Describe(Second);
    EXPECT_TRUE(Contains(Second.Err, kOverwriteQuestion)) << Second.Err;
    EXPECT_EQ(ReadTestFile(Pics + "/_cat.html"), Page);
    EXPECT_EQ(Entries(Pics), (std::vector<std::string>{"_cat.html", "a.jpg", "lvdata",
                                                       "lvdata/a.html", "lvdata/a.jpg"}));
}

} // namespace
