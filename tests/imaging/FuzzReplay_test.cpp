// The kept inputs of the picture fuzzers, replayed with the fuzzers' checks and their
// smaller pixel limit; one case per reader.
#include <gtest/gtest.h>

#include "../../fuzz/FuzzPictures.h"
#include "../../fuzz/FuzzReplay.h"

namespace {

class PictureInputs : public ::testing::TestWithParam<const char*> {};

TEST_P(PictureInputs, ReplayedThroughTheReader) {
    const std::string Ext = GetParam();
    const std::uint64_t Saved = MaxPicturePixels();
    SetMaxPicturePixels(std::uint64_t(1) << 22);
    fuzz::Replay(Ext, [&](const std::uint8_t* D, std::size_t N) { fuzz::Picture(D, N, Ext); });
    SetMaxPicturePixels(Saved);
}

INSTANTIATE_TEST_SUITE_P(FuzzReplay, PictureInputs, ::testing::Values("bmp", "jpeg", "png"));

} // namespace
