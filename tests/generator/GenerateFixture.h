// The fixture of the generation-run tests: a picture folder in a fresh temporary folder,
// the settings reset and pointed at it, a recording progress display and a message pump
// whose handler a test can set (to press Cancel at a chosen moment).
#pragma once

#include "Album.h"
#include "AlbumItems.h"
#include "ClientUI.h"
#include "FileAttrs.h"
#include "FileSystem.h"
#include "GoldenFiles.h"
#include "SampleData.h"
#include "TestFiles.h"
#include "TextUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gentest {

struct RecordingLabel : IProgressLabel {
    std::vector<std::string> Texts;
    void SetText(const std::string& Text) override { Texts.push_back(Text); }
    std::string Last() const { return Texts.empty() ? "" : Texts.back(); }
};

struct PumpHost : IHostApp {
    std::function<void()> OnPump;
    void ProcessMessages() override {
        if (OnPump) {
            OnPump();
        }
    }
};

// 2001-02-01 12:00:00 as a packed file time.
inline constexpr std::int32_t kPictureTime = (21 << 25) | (2 << 21) | (1 << 16) | (12 << 11);

inline std::string Substitute() {
    return SampleData("libjpeg-turbo-testimages/testorig.jpg");
}

class GenerateTest : public ::testing::Test {
protected:
    TempDir T;
    std::string Pics = T / "pics/";
    std::string Thumbs = Pics + "lvdata/";
    CProgressBarModel Bar;
    RecordingLabel Label;
    PumpHost Host;

    void SetUp() override {
        MakeTestDir(Pics);
        MakeTestDir(T / "assets");
        SetShortDateFormat("%d.%m.%Y");
        ResetAlbumSettings();
        Configure();
        ProgressBar = &Bar;
        ProgressLabel = &Label;
        HostApp = &Host;
        Cancelled = false;
        ClearErrors();
    }
    void TearDown() override {
        FreeItems();
        ProgressBar = nullptr;
        ProgressLabel = nullptr;
        HostApp = nullptr;
        Cancelled = false;
        ResetAlbumSettings();
    }
    // What the front end sets before every run: the folder as the user chose it (no
    // final "/"), the sub-folder's bare name.
    void Configure() {
        AlbumSettings.AlbumDirectory = Pics.substr(0, Pics.size() - 1);
        AlbumSettings.ThumbDirectory = "lvdata";
        AlbumSettings.EmptyThumbnail = Substitute();
        AlbumSettings.SortKind = 1; // by name: the directory's own order is arbitrary
    }
    // A stand-in picture of Size bytes dated PictureTime. It cannot be decoded, so its
    // thumbnail is made from the substitute picture.
    void AddPicture(const std::string& Name, std::size_t Size = 1024) {
        WriteTestFile(Pics + Name, std::string(Size, 'x'));
        ASSERT_TRUE(FileSetDate(Pics + Name, kPictureTime));
    }
    std::string Page(const std::string& Path) const { return ReadTestFile(Path); }
};

} // namespace gentest
