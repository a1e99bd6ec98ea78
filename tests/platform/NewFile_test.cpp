// The one way files are written: what may stand under the final name, when the new
// content becomes visible, what a failure leaves, and the temporaries of killed saves.
#include "FileAttrs.h"
#include "NewFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "DosDateTime.h"
#include "Exceptions.h"
#include "FileSearch.h"
#include "FileSystem.h"
#include "NewFileTemporaries.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Collects the bare names of a folder's direct entries, without recursing, so a test can compare
// the whole content of a folder and see any temporary or stray entry a save left behind.
std::set<std::string> Entries(const std::string& Folder) {
    std::set<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Folder)) {
        Names.insert(Entry.path().filename());
    }
    return Names;
}

// Writes Text to Path through a TNewFile; the error's message, or "(saved)".
std::string Save(const std::string& Path, const std::string& Text) {
    // Any Exception from constructing, writing or committing becomes its message, so one string
    // comparison covers success and failure; the uncommitted File is destroyed during unwinding,
    // before the handler runs.
    try {
        TNewFile File(Path);
        File.WriteText(Text);
        File.Commit();
    } catch (const Exception& E) {
        return E.Message();
    }
    return "(saved)";
}

// A process id that no process holds: a child's after it has ended.
pid_t GonePid() {
    // The child leaves at once through _exit, which skips the copied gtest state and atexit
    // handlers; waitpid then reaps it, so its id is held by no process, not even a zombie.
    const pid_t Child = fork();
    if (Child == 0) {
        _exit(0);
    }
    waitpid(Child, nullptr, 0);
    return Child;
}

// Each case gets a fresh TempDir with album/ and outside/file.txt, puts one kind of entry under
// album/x.html, saves "new" there and then runs its own check. Links of every kind are replaced,
// not written through: the file elsewhere keeps "outside", the linked folder gains nothing, and a
// dangling target is never created. A folder, a FIFO or a read-only file refuses the save and
// keeps what it was.
TEST(NewFile, WhatStandsUnderTheNameDecidesAndNothingElseIsTouched) {
    struct Case {
        std::string What;
        std::function<void(const TempDir&)> Make; // puts the entry "x.html" in place
        bool Saved;
        std::function<void(const TempDir&)> After;
    };
    const auto Kept = [](const TempDir& Dir) {
        EXPECT_EQ(ReadTestFile(Dir / "outside/file.txt"), "outside");
    };
    const auto Written = [&Kept](const TempDir& Dir) {
        // symlink_status does not follow links, so a link still standing under the name fails here
        // even when reading through it would show "new".
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Dir / "album/x.html")));
        EXPECT_EQ(ReadTestFile(Dir / "album/x.html"), "new");
        Kept(Dir);
    };
    const Case Cases[] = {
        {"nothing", [](const TempDir&) {}, true, Written},
        {"a regular file",
         [](const TempDir& Dir) { WriteTestFile(Dir / "album/x.html", "old, and longer"); }, true,
         Written},
        {"a link to a file elsewhere",
         [](const TempDir& Dir) {
             fs::create_symlink(Dir / "outside/file.txt", Dir / "album/x.html");
         },
         true, Written},
        {"a link to a folder elsewhere",
         [](const TempDir& Dir) { fs::create_symlink(Dir / "outside", Dir / "album/x.html"); },
         true,
         [&Written](const TempDir& Dir) {
             Written(Dir);
             EXPECT_EQ(Entries(Dir / "outside"), std::set<std::string>{"file.txt"});
         }},
        {"a dangling link",
         [](const TempDir& Dir) { fs::create_symlink(Dir / "nowhere", Dir / "album/x.html"); },
         true,
         [&Written](const TempDir& Dir) {
             Written(Dir);
             EXPECT_FALSE(fs::exists(Dir / "nowhere"));
         }},
        {"a folder", [](const TempDir& Dir) { fs::create_directory(Dir / "album/x.html"); }, false,
         [](const TempDir& Dir) { EXPECT_TRUE(fs::is_empty(Dir / "album/x.html")); }},
        {"a FIFO",
         [](const TempDir& Dir) { ASSERT_EQ(mkfifo((Dir / "album/x.html").c_str(), 0644), 0); },
         false, [](const TempDir& Dir) { EXPECT_TRUE(fs::is_fifo(Dir / "album/x.html")); }},
        {"a read-only file",
         [](const TempDir& Dir) {
             WriteTestFile(Dir / "album/x.html", "old");
             ASSERT_TRUE(FileSetAttr(Dir / "album/x.html", faReadOnly));
         },
         false, [](const TempDir& Dir) { EXPECT_EQ(ReadTestFile(Dir / "album/x.html"), "old"); }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        TempDir Dir;
        fs::create_directory(Dir / "album");
        fs::create_directory(Dir / "outside");
        WriteTestFile(Dir / "outside/file.txt", "outside");
        C.Make(Dir);
        // A refusal must carry the full path after "Cannot create file ", the same message Save
        // returns from the caught Exception.
        EXPECT_EQ(Save(Dir / "album/x.html", "new"),
                  C.Saved ? "(saved)" : "Cannot create file " + (Dir / "album/x.html"));
        C.After(Dir);
        // Checked after refusals too, so a failed save must not leave its temporary in the folder.
        EXPECT_EQ(Entries(Dir / "album"), std::set<std::string>{"x.html"}) << "no temporary";
    }
}

TEST(NewFile, SocketsDevicesAndNamesWithoutAFileAreRefused) {
    TempDir Dir;
    // A negative Fd means no socket stands under the name, and the loop below would then test only
    // a missing file.
    const TBoundSocket Socket(Dir / "sock");
    ASSERT_GE(Socket.Fd(), 0);
    for (const std::string& Name :
         {Dir / "sock", std::string("/dev/null"), Dir / "missing/x.html", Dir.Path() + "/"}) {
        EXPECT_EQ(Save(Name, "new"), "Cannot create file " + Name);
    }
    EXPECT_TRUE(fs::is_socket(Dir / "sock"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // Only "sock" remains, so no refused save left a temporary next to it.
    EXPECT_EQ(Entries(Dir.Path()), std::set<std::string>{"sock"});
}

TEST(NewFile, TheOldContentStaysUntilTheCommitAndAfterAnyFailure) {
    TempDir Dir;
    const std::string Path = Dir / "page.html";
    WriteTestFile(Path, "old");
    {
        TNewFile File(Path);
        File.WriteText("new, half");
        // The old content stays readable under the name while writing goes on, so the text is held
        // somewhere other than the final name.
        EXPECT_EQ(ReadTestFile(Path), "old") << "never seen half written";
    } // dropped without a commit
    EXPECT_EQ(ReadTestFile(Path), "old");
    EXPECT_EQ(Entries(Dir.Path()), std::set<std::string>{"page.html"});

    // A write cut short by a file size limit: the save fails as a whole.
    const int Status = WithFileSizeLimit(1000, [&Path] {
        TNewFile File(Path);
        try {
            File.WriteText(std::string(5000, 'x'));
            return 1;
        } catch (const EWriteError&) {
        }
        try {
            File.Commit();
            return 2;
        } catch (const EWriteError&) {
        }
        return 0;
    });
    EXPECT_EQ(Status, 0) << "1: no write error; 2: committed after it";
    EXPECT_EQ(ReadTestFile(Path), "old");
    EXPECT_EQ(Entries(Dir.Path()), std::set<std::string>{"page.html"});

    // After a dropped save and a failed one, the same path still saves normally.
    EXPECT_EQ(Save(Path, "new"), "(saved)");
    EXPECT_EQ(ReadTestFile(Path), "new");
}

TEST(NewFile, PermissionsAndDateAreThoseOfTheReplacedFileOrTheGivenOnes) {
    TempDir Dir;
    const std::string Path = Dir / "Settings.ini";
    WriteTestFile(Path, "old");
    // The replacement is a new file, so 0640 survives only if TNewFile copies the old file's mode
    // onto it.
    ASSERT_EQ(chmod(Path.c_str(), 0640), 0);
    EXPECT_EQ(Save(Path, "new"), "(saved)");
    struct stat St{};
    ASSERT_EQ(stat(Path.c_str(), &St), 0);
    // Masking with 07777 keeps the permission bits, including setuid, setgid and sticky, and drops
    // the file-type bits of st_mode.
    EXPECT_EQ(St.st_mode & 07777, 0640u);

    // A read-only copy with the source's date, both set on the new file itself.
    const std::int32_t Packed = (21 << 25) | (2 << 21) | (1 << 16) | (12 << 11) | (34 << 5) | 28;
    {
        TNewFile File(Dir / "copy.jpg");
        File.WriteText("data");
        // Date and permissions are set before Commit, on the file being written; 0444 does not
        // stop Commit from placing it.
        EXPECT_TRUE(File.SetDate(Packed));
        EXPECT_TRUE(File.SetPermissions(0444));
        // A rejected date leaves the one set earlier in place, since FileAge below still returns
        // Packed.
        EXPECT_FALSE(File.SetDate(0)) << "no valid date";
        File.Commit();
    }
    EXPECT_EQ(ReadTestFile(Dir / "copy.jpg"), "data");
    EXPECT_TRUE(IsReadOnlyFile(Dir / "copy.jpg"));
    EXPECT_EQ(FileAge(Dir / "copy.jpg"), Packed);
}

// A save of imgdesc.dat deletes temporaries of that file whose process id is of an ended process,
// in both the ".name.pid-n.tmp" form and the undotted "name.pid-n.tmp" form. The parent's id
// stands for a running process, whose temporary stays; so do another file's temporary, names of
// neither form, and a folder that has a temporary's name.
TEST(NewFile, ASaveRemovesTheTemporariesOfItsFileThatEndedProcessesLeft) {
    TempDir Dir;
    const pid_t Gone = GonePid();
    const std::string G = std::to_string(Gone);
    const std::string Running = std::to_string(getppid());
    const std::set<std::string> Others = {
        ".imgdesc.dat." + Running + "-0.tmp", // a save still going on
        ".other.dat." + G + "-0.tmp",         // another file's
        "imgdesc.dat." + G + ".tmp",          // not of the form
        "imgdesc.dat.txt",
    };
    for (const std::string& Name : Others) {
        WriteTestFile(Dir / Name, "x");
    }
    fs::create_directory(Dir / (".imgdesc.dat." + G + "-2.tmp")); // a folder is no temporary
    const auto LeaveStale = [&] {
        WriteTestFile(Dir / (".imgdesc.dat." + G + "-1.tmp"), "stale");
        WriteTestFile(Dir / ("imgdesc.dat." + G + "-7.tmp"), "stale, of an earlier version");
    };
    LeaveStale();
    EXPECT_EQ(Save(Dir / "imgdesc.dat", "a.jpg|x\r\n"), "(saved)");
    std::set<std::string> Expected = Others;
    Expected.insert({"imgdesc.dat", ".imgdesc.dat." + G + "-2.tmp"});
    EXPECT_EQ(Entries(Dir.Path()), Expected);

    // Left after this process last looked at the folder: the next save still sees them.
    LeaveStale();
    EXPECT_EQ(Save(Dir / "imgdesc.dat", "a.jpg|y\r\n"), "(saved)");
    EXPECT_EQ(Entries(Dir.Path()), Expected);
}

TEST(NewFile, TemporaryNamesLookLikeNoPictureAndNoPage) {
    // 199 letters and an "å" of two bytes: cut at 200 bytes, the "å" would be split.
    const std::string Long = std::string(199, 'a') + "\xC3\xA5" + ".jpg";
    for (const std::string& Name :
         {std::string("a.jpg"), std::string("_cat.html"), std::string("x.PNG"), Long}) {
        SCOPED_TRACE(Name);
        // Even with the largest 32-bit unsigned value as the second argument, the name must fit in
        // 255 bytes, start with a dot, and match none of the picture or page masks.
        const std::string Temporary = TemporaryName(Name, 4294967295u);
        EXPECT_LE(Temporary.size(), 255u);
        EXPECT_EQ(Temporary[0], '.');
        for (const char* Mask : {"*.bmp", "*.jpg", "*.jpeg", "*.png", "*.html", "_cat*.html"}) {
            EXPECT_FALSE(MatchesMask(Temporary, Mask)) << Temporary << " " << Mask;
        }
    }
    // A long name is cut between characters, never inside one.
    const std::string Cut = TemporaryName(Long, 0);
    // The dot and 199 letters fill 200 bytes; the two bytes of "å" would go past that, so both are
    // dropped and byte 200 is the next '.'.
    EXPECT_EQ(Cut.substr(0, 200), "." + std::string(199, 'a'));
    EXPECT_EQ(Cut[200], '.');
}

} // namespace
