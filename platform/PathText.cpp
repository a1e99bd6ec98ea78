/*
 * Path texts split, joined and made absolute by text alone, plus the current directory's name.
 * GetCurrentDir prefers the name held by SetCurrentDirName and asks getcwd only when none is held.
 * ExpandFileName builds on GetCurrentDir for relative paths.
 */
#include "PathText.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

// One thread (NewFile.h). Never destroyed: a pin that goes at exit may still clear it.
std::string& HeldName() {
    static std::string* const Name = std::make_unique<std::string>().release();
    return *Name;
}

} // namespace

std::string IncludeTrailingSlash(const std::string& Dir) {
    return !Dir.empty() && Dir.back() == '/' ? Dir : Dir + "/";
}

std::string WithoutFinalSlash(const std::string& Path) {
    // The loop keeps at least one character, so "/" stays "/" while "a//" becomes "a".
    std::string Name = Path.empty() ? std::string(".") : Path;
    while (Name.size() > 1 && Name.back() == '/') {
        Name.pop_back();
    }
    return Name;
}

std::string ExtractFileName(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

std::string ExtractFilePath(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

std::string ExpandFileName(const std::string& Path) {
    const std::string Full =
        !Path.empty() && Path[0] == '/' ? Path : IncludeTrailingSlash(GetCurrentDir()) + Path;
    std::vector<std::string> Parts;
    std::size_t Start = 0;
    // The "<=" visits the text after the last "/", even when it is empty. For "/a/./b/" the parts
    // are "", "a", ".", "b", "", and only "a" and "b" are kept.
    while (Start <= Full.size()) {
        std::size_t End = Full.find('/', Start);
        if (End == std::string::npos) {
            End = Full.size();
        }
        const std::string Part = Full.substr(Start, End - Start);
        // A ".." at the root has nothing to remove and is dropped, so "/.." gives "/".
        if (Part == "..") {
            if (!Parts.empty()) {
                Parts.pop_back();
            }
        } else if (!Part.empty() && Part != ".") {
            Parts.push_back(Part);
        }
        Start = End + 1;
    }
    std::string Result;
    for (const std::string& Part : Parts) {
        Result += "/" + Part;
    }
    // No parts left means the root. A final "/" of the input is kept, so "/a/b/" gives "/a/b/".
    // The size check stops "/" from becoming "//".
    if (Result.empty() || (Full.size() > 1 && Full.back() == '/')) {
        Result += "/";
    }
    return Result;
}

std::string GetCurrentDir() {
    if (!HeldName().empty()) {
        return HeldName();
    }
    std::vector<char> Buffer(4096);
    // On ERANGE the buffer doubles and getcwd is tried again. Any other failure gives an empty
    // string.
    while (getcwd(Buffer.data(), Buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        Buffer.resize(Buffer.size() * 2);
    }
    return Buffer.data();
}

void SetCurrentDirName(const std::string& Name) {
    HeldName() = Name;
}

const std::string& CurrentDirName() {
    return HeldName();
}
