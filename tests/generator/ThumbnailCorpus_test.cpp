// Every sample picture through the thumbnail maker: valid pictures give a thumbnail, the
// corrupt ones a clean False, and none crashes.
#include "Thumbnails.h"

#include "SampleData.h"
#include "TestFiles.h"
#include "WholePicture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

enum class Want { Thumbnail, Failure, Either };

// What the folder's README says of each file.
Want Expected(const std::string& Rel) {
    const std::string Name = fs::path(Rel).filename().string();
    if (Rel.rfind("bmpsuite/g/", 0) == 0) {
        return Want::Thumbnail;
    }
    if (Rel.rfind("bmpsuite/b/", 0) == 0) { // bad, unless the fault is only an unused resolution
        return Name.rfind("baddens", 0) == 0 ? Want::Thumbnail : Want::Failure;
    }
    if (Rel.rfind("bmpsuite/", 0) == 0) {
        return Want::Either; // questionable and array files: only no crash
    }
    if (Rel.rfind("pngsuite/", 0) == 0) {
        return Name[0] == 'x' ? Want::Failure : Want::Thumbnail;
    }
    if (Rel.rfind("libpng-testpngs/crashers/", 0) == 0) {
        return Name == "empty_ancillary_chunks.png" ? Want::Thumbnail : Want::Failure;
    }
    if (Name == "monkey12.jpg") {
        return Want::Failure;
    }
    return Want::Thumbnail;
}

} // namespace

TEST(ThumbnailCorpus, SamplePicturesGiveThumbnailsOrFailCleanly) {
    const fs::path Root = SampleData();
    const TempDir Dir;
    const fs::path Out = Dir.Path();
    int Pictures = 0;
    for (const auto& Entry : fs::recursive_directory_iterator(Root)) {
        const std::string Ext = Entry.path().extension().string();
        if (!Entry.is_regular_file() || (Ext != ".png" && Ext != ".jpg" && Ext != ".bmp")) {
            continue;
        }
        ++Pictures;
        const std::string Rel = fs::relative(Entry.path(), Root).string();
        const bool Made = CreateThumbnail(Entry.path(), Out / "t.jpg", 100, 100);
        Want Wanted = Expected(Rel);
        if (Wanted == Want::Thumbnail) {
            // A picture that fits to less than 2 pixels a side (256 x 1) cannot be resized.
            const TDibGraphic P = LoadWholePicture(Entry.path());
            std::int32_t W = P.Width(), H = P.Height();
            FitSizeToBox(W, H, 100, 100);
            if (W < 2 || H < 2) {
                Wanted = Want::Failure;
            }
        }
        switch (Wanted) {
        case Want::Thumbnail:
            EXPECT_TRUE(Made) << Rel;
            break;
        case Want::Failure:
            EXPECT_FALSE(Made) << Rel;
            break;
        case Want::Either:
            break;
        }
        if (Made) {
            EXPECT_GT(fs::file_size(Out / "t.jpg"), 0u) << Rel;
        }
        fs::remove(Out / "t.jpg");
    }
    EXPECT_GT(Pictures, 400);
}
