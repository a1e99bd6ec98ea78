// Small helpers shared by the generator's tests: a fresh temporary folder per test that
// also restores the current directory, and whole-file reading and writing.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace gentest {

// As the programs do at start: the user's locale (C.UTF-8 under the tests) for the
// upper-case mapping of names.
inline const bool LocaleSet = std::setlocale(LC_ALL, "") != nullptr;

// A new empty folder below the system's temporary folder, given as a canonical absolute
// path ending in "/"; removed with everything in it (read-only files too) at the end.
class TempDir {
public:
    TempDir() {
        char Buf[PATH_MAX];
        OldCwd = ::getcwd(Buf, sizeof Buf) ? Buf : "/";
        std::string Templ = (std::filesystem::temp_directory_path() / "lvgen-XXXXXX").string();
        if (::mkdtemp(Templ.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        Path = std::filesystem::canonical(Templ).string() + "/";
    }
    ~TempDir() {
        if (::chdir(OldCwd.c_str()) != 0) {
            // nothing better to do in a destructor
        }
        std::error_code Ec;
        std::filesystem::remove_all(Path, Ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string operator/(const std::string& Name) const { return Path + Name; }

    std::string Path;

private:
    std::string OldCwd;
};

inline void WriteFile(const std::string& Path, const std::string& Bytes) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out << Bytes;
    if (!Out)
        throw std::runtime_error("cannot write " + Path);
}

inline std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

inline bool Exists(const std::string& Path) {
    return std::filesystem::exists(Path);
}

inline void MakeDir(const std::string& Path) {
    std::filesystem::create_directories(Path);
}

// A text of Count bytes with a pattern that shows shifted or lost blocks.
inline std::string Pattern(std::size_t Count) {
    std::string S(Count, '\0');
    for (std::size_t I = 0; I < Count; ++I)
        S[I] = static_cast<char>((I * 7 + I / 8192) & 0xFF);
    return S;
}

} // namespace gentest
