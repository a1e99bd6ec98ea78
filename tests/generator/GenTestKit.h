// Small helpers of the generator's tests on top of the shared TestFiles.h: the temporary
// folder as a "/"-ended path, the user's locale, a few file shortcuts and the expected
// pages in golden/.
#pragma once

#include "GoldenFiles.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>

namespace gentest {

// As the programs do at start: the user's locale (C.UTF-8 under the tests) for the
// upper-case mapping of names.
inline const bool kLocaleSet = std::setlocale(LC_ALL, "") != nullptr;

// The shared temporary folder (TestFiles.h), its path given with a final "/" since the
// generator's folder settings end with one.
class TempDir {
public:
    std::string operator/(const std::string& Name) const { return Path + Name; }

private:
    ::TempDir FDir;

public:
    const std::string Path = FDir.Path() + "/";
};

inline void WriteFile(const std::string& Path, const std::string& Bytes) {
    WriteTestFile(Path, Bytes);
}

inline std::string ReadFile(const std::string& Path) {
    return ReadTestFile(Path);
}

inline bool Exists(const std::string& Path) {
    return std::filesystem::exists(Path);
}

inline void MakeDir(const std::string& Path) {
    std::filesystem::create_directories(Path);
}

// The page written at Path is byte for byte the expected page Name in golden/.
inline testing::AssertionResult SameAsGolden(const std::string& Path, const std::string& Name) {
    return SameAsFile(ReadFile(Path), TestSourcePath("generator/golden/" + Name));
}

// A text of Count bytes with a pattern that shows shifted or lost blocks.
inline std::string Pattern(std::size_t Count) {
    std::string S(Count, '\0');
    for (std::size_t I = 0; I < Count; ++I) {
        S[I] = static_cast<char>((I * 7 + I / 8192) & 0xFF);
    }
    return S;
}

} // namespace gentest
