// The kept inputs of the picture fuzzers, replayed with the fuzzers' checks and their
// smaller pixel limit; one case per kept input, named after the reader and the file (a
// finding whose name a seed already gives gets a number, so that no seed is renamed).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "../../fuzz/FuzzPictures.h"
#include "../../fuzz/FuzzReplay.h"
#include "CaseNames.h"

namespace {

const char* const kPictureTargets[] = {"bmp", "jpeg", "png"};

struct KeptPicture {
    std::string Case;
    std::string Extension; // the reader, also the fuzz target
    std::filesystem::path File;
};

// Shown in a failure's message instead of the case's bytes.
void PrintTo(const KeptPicture& Input, std::ostream* Out) {
    *Out << Input.File.string();
}

std::vector<KeptPicture> KeptPictures() {
    std::vector<KeptPicture> Inputs;
    std::vector<std::string> Texts;
    for (const char* Target : kPictureTargets) {
        for (const std::filesystem::path& File : fuzz::KeptInputs(Target)) {
            Inputs.push_back({"", Target, File});
            Texts.push_back(std::string(Target) + "_" + File.filename().string());
        }
    }
    const std::vector<std::string> Names = CaseNamesOf(Texts);
    for (std::size_t I = 0; I < Inputs.size(); ++I) {
        Inputs[I].Case = Names[I];
    }
    return Inputs;
}

class PictureInputs : public ::testing::TestWithParam<KeptPicture> {
protected:
    void SetUp() override { SetMaxPicturePixels(std::uint64_t(1) << 22); }
    void TearDown() override { SetMaxPicturePixels(FSavedLimit); }

private:
    const std::uint64_t FSavedLimit = MaxPicturePixels();
};

TEST_P(PictureInputs, ReplayedThroughTheReader) {
    const std::vector<std::uint8_t> Bytes = fuzz::KeptInputBytes(GetParam().File);
    fuzz::Picture(Bytes.data(), Bytes.size(), GetParam().Extension);
}

INSTANTIATE_TEST_SUITE_P(FuzzReplay, PictureInputs, ::testing::ValuesIn(KeptPictures()),
                         TCaseName());

// Replaying nothing proves nothing.
TEST(FuzzReplay, EveryPictureReaderHasKeptInputs) {
    for (const char* Target : kPictureTargets) {
        EXPECT_FALSE(fuzz::KeptInputs(Target).empty())
            << "no kept input of fuzz_" << Target << " in "
            << (fuzz::KeptInputsRoot() / "seeds" / Target).string();
    }
}

} // namespace
