/*
 * File helpers for tests: a self-removing temporary folder, whole-file reads and writes, a byte
 * pattern, a bound socket, a child process with a file size limit and a folder-tree snapshot.
 * Errors are reported with ADD_FAILURE, so the test goes on and the helper returns normally.
 */
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::error_code Ec;
    FSavedCwd = fs::current_path(Ec).string();
    std::string Pattern = (fs::temp_directory_path() / "lvtest-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable copy that ends in a
    // zero byte.
    std::vector<char> Buffer(Pattern.begin(), Pattern.end());
    Buffer.push_back('\0');
    if (mkdtemp(Buffer.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder";
        return;
    }
    // canonical resolves any links in the temporary folder's path, so Path() is the real location.
    FPath = fs::canonical(Buffer.data()).string();
}

TempDir::~TempDir() {
    // The saved directory is restored before removal, so the process no longer stands inside the
    // folder.
    if (!FSavedCwd.empty() && chdir(FSavedCwd.c_str()) != 0) {
        ADD_FAILURE() << "cannot restore the current directory";
    }
    if (FPath.empty()) {
        return;
    }
    std::error_code Ec;
    // Tests make files and folders read-only; give the owner write access back first.
    for (auto It = fs::recursive_directory_iterator(FPath, Ec);
         !Ec && It != fs::recursive_directory_iterator(); It.increment(Ec)) {
        if (!It->is_symlink()) {
            // Write access is added while the iterator stands at a folder, before increment
            // descends into it, so a folder a test made read-only can still be listed. Links are
            // skipped because permissions would follow them to their targets.
            fs::permissions(It->path(), fs::perms::owner_all, fs::perm_options::add, Ec);
        }
    }
    fs::remove_all(FPath, Ec);
}

void WriteTestFile(const std::string& Path, const std::string& Bytes) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    Out.close();
    // Checked after close, so a failed flush also fails the test.
    if (!Out) {
        ADD_FAILURE() << "cannot write " << Path;
    }
}

void WriteTestBytes(const std::string& Path, const std::vector<std::uint8_t>& Bytes) {
    WriteTestFile(Path, std::string(Bytes.begin(), Bytes.end()));
}

std::string ReadTestFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

void MakeTestDir(const std::string& Path) {
    std::error_code Ec;
    fs::create_directories(Path, Ec);
    if (Ec) {
        ADD_FAILURE() << "cannot make the folder " << Path << ": " << Ec.message();
    }
}

bool TestPathExists(const std::string& Path) {
    std::error_code Ec;
    return fs::exists(Path, Ec);
}

std::string PatternBytes(std::size_t Count) {
    std::string Bytes(Count, '\0');
    for (std::size_t I = 0; I < Count; ++I) {
        // The I * 7 term repeats every 256 bytes, and I / 8192 shifts each 8192-byte block: byte
        // 8192 holds 1 where byte 0 holds 0.
        Bytes[I] = static_cast<char>((I * 7 + I / 8192) & 0xFF);
    }
    return Bytes;
}

std::string NumberedPictureName(int Number) {
    std::string Digits = std::to_string(Number);
    if (Digits.size() < 3) {
        Digits.insert(0, 3 - Digits.size(), '0');
    }
    return "p" + Digits + ".jpg";
}

TBoundSocket::TBoundSocket(const std::string& Path) {
    sockaddr_un Addr{};
    // sun_path needs room for the terminating zero that is copied below.
    if (Path.size() >= sizeof Addr.sun_path) {
        return;
    }
    Addr.sun_family = AF_UNIX;
    std::memcpy(Addr.sun_path, Path.c_str(), Path.size() + 1);
    FFd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (FFd >= 0 && bind(FFd, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr) != 0) {
        close(FFd);
        FFd = -1;
    }
}

TBoundSocket::~TBoundSocket() {
    if (FFd >= 0) {
        close(FFd);
    }
}

int WithFileSizeLimit(std::size_t Limit, const std::function<int()>& Step) {
    const pid_t Child = fork();
    if (Child < 0) {
        return -1;
    }
    if (Child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child. _exit skips the exit handlers and the buffered output inherited from the test
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit Size{Limit, Limit};
        setrlimit(RLIMIT_FSIZE, &Size);
        _exit(Step());
    }
    int Status = 0;
    if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status)) {
        return -1;
    }
    // Only the low eight bits of Step's result come back; for example, 256 is returned as 0.
    return WEXITSTATUS(Status);
}

std::map<std::string, std::string> FolderSnapshot(const std::string& Folder) {
    std::map<std::string, std::string> Result;
    for (const auto& Entry : fs::recursive_directory_iterator(Folder)) {
        const std::string Name = fs::relative(Entry.path(), Folder);
        // Links are tested first because is_directory follows them; the iterator does not descend
        // into linked folders.
        if (Entry.is_symlink()) {
            Result[Name] = "link to " + fs::read_symlink(Entry.path()).string();
        } else if (Entry.is_directory()) {
            Result[Name] = "folder";
        } else {
            Result[Name] = ReadTestFile(Entry.path());
        }
    }
    return Result;
}
