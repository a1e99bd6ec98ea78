// The kept inputs of the description file fuzzer, replayed with the fuzzer's checks.
#include <gtest/gtest.h>

#include "../../fuzz/FuzzFiles.h"
#include "../../fuzz/FuzzReplay.h"
#include "TestFiles.h"

namespace {

TEST(FuzzReplay, DescriptionFileInputs) {
    TempDir Dir;
    fuzz::PrepareDescriptionFolder(Dir.Path());
    fuzz::Replay("descfile", [&](const std::uint8_t* D, std::size_t N) {
        fuzz::DescriptionFile(Dir.Path(), D, N);
    });
}

} // namespace
