// The bodies of the file fuzzers (description file, settings file), shared by the fuzzers
// and by the ordinary tests that replay the kept inputs. Each function runs one input
// through a reader and checks the properties that must hold for every input; a broken
// property stops the process (a finding), as does any crash or sanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "FuzzCommon.h"
#include "IniFile.h"

#if __has_include("clsDir.h")
#include "clsDir.h"
#define LV_FUZZ_HAS_FOLDERLIST 1
#endif

namespace fuzz {

// A fresh folder for the files of one fuzzer, in memory (/dev/shm) where there is one, so
// that the writes and syncs of every run cost little.
inline std::string MakeWorkFolder(const std::string& Tag) {
    std::string Pattern = std::string(DirectoryExists("/dev/shm") ? "/dev/shm" : "/tmp") +
                          "/lvfuzz-" + Tag + "-XXXXXX";
    std::vector<char> Buffer(Pattern.begin(), Pattern.end());
    Buffer.push_back('\0');
    if (mkdtemp(Buffer.data()) == nullptr) {
        Fail("cannot make a work folder");
    }
    static std::vector<std::string> Made;
    if (Made.empty()) {
        std::atexit([] {
            for (const std::string& Folder : Made) {
                std::error_code Ec;
                std::filesystem::remove_all(Folder, Ec);
            }
        });
    }
    Made.push_back(Buffer.data());
    return Buffer.data();
}

inline void WriteBytes(const std::string& Path, const std::uint8_t* Data, std::size_t Size) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
}

#ifdef LV_FUZZ_HAS_FOLDERLIST
// The pictures the description file can describe.
inline void PrepareDescriptionFolder(const std::string& Folder) {
    for (const char* Name : {"a.jpg", "B.png", "c d.bmp", "\xC3\xA5.jpg"}) {
        std::ofstream(Folder + "/" + Name, std::ios::binary | std::ios::trunc);
    }
}

// Lists Folder with Data as its "imgdesc.dat": no description may hold a line end or NUL,
// and saving then reading the descriptions back gives the same descriptions.
inline void DescriptionFile(const std::string& Folder, const std::uint8_t* Data, std::size_t Size) {
    const char* Masks = kPictureMasks;
    WriteBytes(Folder + "/" + kDescriptionFileName, Data, Size);
    const CDir List(Folder, Masks, kDescriptionFileName);
    Check(List.Count() == 4, "every picture listed");
    for (int I = 0; I < List.Count(); ++I) {
        const std::string& D = List.Items(I).FDescription;
        Check(D.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
              "description without line end or NUL");
    }
    Check(List.SaveDescriptions("saved.dat"), "save succeeds");
    const CDir Again(Folder, Masks, "saved.dat");
    Check(Again.Count() == List.Count(), "same listing");
    for (int I = 0; I < List.Count(); ++I) {
        const int J = Again.FindFile(List.Items(I).FFileName);
        Check(J >= 0 && Again.Items(J).FDescription == List.Items(I).FDescription,
              "descriptions survive a save");
    }
}

#endif

// Reads Data as "Settings.ini" (every key of the program and a few odd ones), then writes
// one key: it reads back as written and no other value changes.
inline void IniFile(const std::string& Folder, const std::uint8_t* Data, std::size_t Size) {
    const std::string Path = Folder + "/Settings.ini";
    WriteBytes(Path, Data, Size);
    const TIniFile Ini(Path);
    static const std::vector<std::string> Keys = {"AlbumFileName",
                                                  "AlbumDirectory",
                                                  "AlbumName",
                                                  "ThumbsPerRow",
                                                  "CreateMultipleFiles",
                                                  "HeaderColor",
                                                  "Font",
                                                  "SlideShowDelay",
                                                  "Previous",
                                                  "Next",
                                                  "UseDefaultsOnPage4",
                                                  "a",
                                                  "",
                                                  " ",
                                                  "[Settings]",
                                                  "=",
                                                  "\xC3\xA5"};
    static const std::vector<std::string> Sections = {"Settings", "SETTINGS", "Other", ""};
    std::vector<std::string> Before;
    for (const std::string& S : Sections) {
        for (const std::string& K : Keys) {
            const std::string V = Ini.ReadString(S, K, "\x01none");
            Check(V.find_first_of("\r\n") == std::string::npos, "value without line end");
            Check(V.size() <= 4 * 2047, "value at most 2047 characters");
            Ini.ReadInteger(S, K, 0);
            Before.push_back(V);
        }
    }
    // The written value goes through unchanged: no blanks or quotes around it.
    std::string Value(reinterpret_cast<const char*>(Data), Size < 40 ? Size : 40);
    Value = Value.substr(0, Value.find_first_of(std::string("\r\n\0\"' \t", 7)));
    Ini.WriteString("Settings", "AlbumName", Value);
    Check(Ini.ReadString("Settings", "AlbumName", "\x01none") == Value, "value reads back");
    Ini.WriteInteger("Settings", "ThumbsPerRow", -12345);
    Check(Ini.ReadInteger("settings", "thumbsperrow", 0) == -12345, "integer reads back");
    std::size_t N = 0;
    for (const std::string& S : Sections) {
        for (const std::string& K : Keys) {
            const std::string V = Ini.ReadString(S, K, "\x01none");
            const bool Written =
                (S == "Settings" || S == "SETTINGS") && (K == "AlbumName" || K == "ThumbsPerRow");
            Check(Written || V == Before[N], "other values unchanged by a write");
            ++N;
        }
    }
}

} // namespace fuzz
