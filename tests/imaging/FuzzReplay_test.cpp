// The kept inputs of the picture fuzzers, replayed with the fuzzers' checks and their
// smaller pixel limit; one case per reader.
#include <gtest/gtest.h>

#include "../../fuzz/FuzzPictures.h"
#include "../../fuzz/FuzzReplay.h"

namespace {

class PictureInputs : public ::testing::TestWithParam<const char*> {};

TEST_P(PictureInputs, ReplayedThroughTheReader) {
    const std::string ext = GetParam();
    const std::uint64_t saved = MaxPicturePixels();
    SetMaxPicturePixels(std::uint64_t(1) << 22);
    fuzz::Replay(ext, [&](const std::uint8_t* d, std::size_t n) { fuzz::Picture(d, n, ext); });
    SetMaxPicturePixels(saved);
}

INSTANTIATE_TEST_SUITE_P(FuzzReplay, PictureInputs, ::testing::Values("bmp", "jpeg", "png"));

} // namespace
