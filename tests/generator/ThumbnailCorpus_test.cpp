// Every sample picture through the thumbnail maker: valid pictures give a thumbnail, the
// corrupt ones a clean False, and none crashes.
#include "Thumbnails.h"

#include "Picture.h"
#include "SampleData.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

enum class Want { Thumbnail, Failure, Either };

// What the folder's README says of each file.
Want Expected(const std::string& rel) {
    const std::string name = fs::path(rel).filename().string();
    if (rel.rfind("bmpsuite/g/", 0) == 0)
        return Want::Thumbnail;
    if (rel.rfind("bmpsuite/b/", 0) == 0) // bad, unless the fault is only an unused resolution
        return name.rfind("baddens", 0) == 0 ? Want::Thumbnail : Want::Failure;
    if (rel.rfind("bmpsuite/", 0) == 0)
        return Want::Either; // questionable and array files: only no crash
    if (rel.rfind("pngsuite/", 0) == 0)
        return name[0] == 'x' ? Want::Failure : Want::Thumbnail;
    if (rel.rfind("libpng-testpngs/crashers/", 0) == 0)
        return name == "empty_ancillary_chunks.png" ? Want::Thumbnail : Want::Failure;
    if (name == "monkey12.jpg")
        return Want::Failure;
    return Want::Thumbnail;
}

} // namespace

TEST(ThumbnailCorpus, SamplePicturesGiveThumbnailsOrFailCleanly) {
    const fs::path root = SampleData();
    const TempDir dir;
    const fs::path out = dir.Path();
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".png" && ext != ".jpg" && ext != ".bmp"))
            continue;
        ++pictures;
        const std::string rel = fs::relative(entry.path(), root).string();
        const bool made = CreateThumbnail(entry.path(), out / "t.jpg", 100, 100);
        Want want = Expected(rel);
        if (want == Want::Thumbnail) {
            // A picture that fits to less than 2 pixels a side (256 x 1) cannot be resized.
            TPicture p;
            p.LoadFromFile(entry.path());
            std::int32_t w = p.Graphic().Width(), h = p.Graphic().Height();
            FitSizeToBox(w, h, 100, 100);
            if (w < 2 || h < 2)
                want = Want::Failure;
        }
        switch (want) {
        case Want::Thumbnail:
            EXPECT_TRUE(made) << rel;
            break;
        case Want::Failure:
            EXPECT_FALSE(made) << rel;
            break;
        case Want::Either:
            break;
        }
        if (made) {
            EXPECT_GT(fs::file_size(out / "t.jpg"), 0u) << rel;
        }
        fs::remove(out / "t.jpg");
    }
    EXPECT_GT(pictures, 400);
}
