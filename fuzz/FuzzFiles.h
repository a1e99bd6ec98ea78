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
#include <stdlib.h>
#include <string>
#include <vector>

#include "FileStream.h"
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
inline std::string MakeWorkFolder(const std::string& tag) {
    std::string pattern = std::string(DirectoryExists("/dev/shm") ? "/dev/shm" : "/tmp") +
                          "/lvfuzz-" + tag + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        Fail("cannot make a work folder");
    }
    static std::vector<std::string> made;
    if (made.empty()) {
        std::atexit([] {
            for (const std::string& folder : made) {
                std::error_code ec;
                std::filesystem::remove_all(folder, ec);
            }
        });
    }
    made.push_back(buffer.data());
    return buffer.data();
}

inline void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    TFileStream out(path, TFileStream::Mode::Create);
    out.WriteBuffer(data, size);
    out.Close();
}

#ifdef LV_FUZZ_HAS_FOLDERLIST
// The pictures the description file can describe.
inline void PrepareDescriptionFolder(const std::string& folder) {
    for (const char* name : {"a.jpg", "B.png", "c d.bmp", "\xC3\xA5.jpg"}) {
        TFileStream(folder + "/" + name, TFileStream::Mode::Create).Close();
    }
}

// Lists Folder with Data as its "imgdesc.dat": no description may hold a line end or NUL,
// and saving then reading the descriptions back gives the same descriptions.
inline void DescriptionFile(const std::string& folder, const std::uint8_t* data, std::size_t size) {
    const char* masks = kPictureMasks;
    WriteBytes(folder + "/" + kDescriptionFileName, data, size);
    const CDir list(folder, masks, kDescriptionFileName);
    Check(list.Count() == 4, "every picture listed");
    for (int i = 0; i < list.Count(); ++i) {
        const std::string& d = list.Items(i).FDescription;
        Check(d.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
              "description without line end or NUL");
    }
    Check(list.SaveDescriptions("saved.dat"), "save succeeds");
    const CDir again(folder, masks, "saved.dat");
    Check(again.Count() == list.Count(), "same listing");
    for (int i = 0; i < list.Count(); ++i) {
        const int j = again.FindFile(list.Items(i).FFileName);
        Check(j >= 0 && again.Items(j).FDescription == list.Items(i).FDescription,
              "descriptions survive a save");
    }
}

#endif

// Reads Data as "Settings.ini" (every key of the program and a few odd ones), then writes
// one key: it reads back as written and no other value changes.
inline void IniFile(const std::string& folder, const std::uint8_t* data, std::size_t size) {
    const std::string path = folder + "/Settings.ini";
    WriteBytes(path, data, size);
    const TIniFile ini(path);
    static const std::vector<std::string> keys = {"AlbumFileName",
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
    static const std::vector<std::string> sections = {"Settings", "SETTINGS", "Other", ""};
    std::vector<std::string> before;
    for (const std::string& s : sections) {
        for (const std::string& k : keys) {
            const std::string v = ini.ReadString(s, k, "\x01none");
            Check(v.find_first_of("\r\n") == std::string::npos, "value without line end");
            Check(v.size() <= 4 * 2047, "value at most 2047 characters");
            ini.ReadInteger(s, k, 0);
            before.push_back(v);
        }
    }
    // The written value goes through unchanged: no blanks or quotes around it.
    std::string value(reinterpret_cast<const char*>(data), size < 40 ? size : 40);
    value = value.substr(0, value.find_first_of(std::string("\r\n\0\"' \t", 7)));
    ini.WriteString("Settings", "AlbumName", value);
    Check(ini.ReadString("Settings", "AlbumName", "\x01none") == value, "value reads back");
    ini.WriteInteger("Settings", "ThumbsPerRow", -12345);
    Check(ini.ReadInteger("settings", "thumbsperrow", 0) == -12345, "integer reads back");
    std::size_t n = 0;
    for (const std::string& s : sections) {
        for (const std::string& k : keys) {
            const std::string v = ini.ReadString(s, k, "\x01none");
            const bool written =
                (s == "Settings" || s == "SETTINGS") && (k == "AlbumName" || k == "ThumbsPerRow");
            Check(written || v == before[n], "other values unchanged by a write");
            ++n;
        }
    }
}

} // namespace fuzz
