// The kept inputs of the picture fuzzers, replayed with the fuzzers' checks and their
// smaller pixel limit.
#include <gtest/gtest.h>

#include "../../fuzz/FuzzPictures.h"
#include "../../fuzz/FuzzReplay.h"

namespace {

TEST(FuzzReplay, PictureInputs) {
    const std::uint64_t saved = MaxPicturePixels();
    SetMaxPicturePixels(std::uint64_t(1) << 22);
    for (const char* ext : {"bmp", "jpeg", "png"}) {
        fuzz::Replay(ext, [&](const std::uint8_t* d, std::size_t n) { fuzz::Picture(d, n, ext); });
    }
    SetMaxPicturePixels(saved);
}

} // namespace
