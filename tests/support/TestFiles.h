// Small helpers for tests that touch files: a fresh temporary folder per test, whole-file
// read and write, folders made and looked for, and a text whose blocks can be told apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A new empty folder below the system's temporary folder, removed with everything in it
// when the object goes. The current directory is restored too, so a test that changes
// it leaves nothing behind.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Absolute path of the folder, without a final "/".
    const std::string& Path() const { return FPath; }
    // Path() with a final "/", as folders are given to the generator.
    std::string Folder() const { return FPath + "/"; }
    // Path() + "/" + Name.
    std::string operator/(const std::string& Name) const { return FPath + "/" + Name; }

private:
    std::string FPath;
    std::string FSavedCwd;
};

// Writes Bytes to Path, replacing the file; fails the test when it cannot.
void WriteTestFile(const std::string& Path, const std::string& Bytes);
// The same for bytes held as numbers.
void WriteTestBytes(const std::string& Path, const std::vector<std::uint8_t>& Bytes);
// The whole content of Path; empty when it cannot be read.
std::string ReadTestFile(const std::string& Path);
// Makes the folder Path and the folders above it that are missing; fails the test when it
// cannot.
void MakeTestDir(const std::string& Path);
// True when a file or folder stands at Path (for a link: at its target).
bool TestPathExists(const std::string& Path);
// A text of Count bytes with a pattern that shows shifted or lost blocks.
std::string PatternBytes(std::size_t Count);
// The picture name "p" + Number in three digits or more + ".jpg": p000.jpg, p001.jpg ...
std::string NumberedPictureName(int Number);

// Everything in and below Folder, by path relative to it: a file's bytes, "folder" for a
// folder, "link to " + its target for a symbolic link (not followed), so that two snapshots
// compare a folder tree byte for byte.
std::map<std::string, std::string> FolderSnapshot(const std::string& Folder);

// A Unix-domain socket bound at Path, so a socket file stands there until the object goes.
// Fd() is -1 when the socket could not be made or bound.
class TBoundSocket {
public:
    explicit TBoundSocket(const std::string& Path);
    ~TBoundSocket();
    TBoundSocket(const TBoundSocket&) = delete;
    TBoundSocket& operator=(const TBoundSocket&) = delete;

    int Fd() const { return FFd; }

private:
    int FFd = -1;
};

// Runs Step in a child process that may write no file beyond Limit bytes, as on a disk
// that fills up: SIGXFSZ is ignored there, so such a write fails instead. Step's result
// is the child's exit status, which this gives back; -1 when the child did not exit.
int WithFileSizeLimit(std::size_t Limit, const std::function<int()>& Step);
