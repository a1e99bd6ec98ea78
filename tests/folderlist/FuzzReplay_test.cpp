// The kept inputs of the description file fuzzer, replayed with the fuzzer's checks.
#include <gtest/gtest.h>

#include "../../fuzz/FuzzFiles.h"
#include "../../fuzz/FuzzReplay.h"
#include "TestFiles.h"

namespace {

TEST(FuzzReplay, DescriptionFileInputs) {
    TempDir dir;
    fuzz::PrepareDescriptionFolder(dir.Path());
    fuzz::Replay("descfile", [&](const std::uint8_t* d, std::size_t n) {
        fuzz::DescriptionFile(dir.Path(), d, n);
    });
}

} // namespace
