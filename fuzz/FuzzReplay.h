// Replays the kept fuzz inputs (fuzz/seeds/<target>/ and fuzz/regressions/<target>/) in the
// ordinary tests, so that a fixed finding stays fixed. Used by the GoogleTest programs only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fuzz {

// The folder of the kept inputs of every target.
inline std::filesystem::path KeptInputsRoot() {
    return std::filesystem::path(__FILE__).parent_path().lexically_normal();
}

// The kept inputs of a target: the seeds, then the findings, each in name order.
inline std::vector<std::filesystem::path> KeptInputs(const std::string& Target) {
    std::vector<std::filesystem::path> Files;
    for (const char* Kind : {"seeds", "regressions"}) {
        const std::size_t First = Files.size();
        std::error_code Ec;
        for (const auto& E :
             std::filesystem::directory_iterator(KeptInputsRoot() / Kind / Target, Ec)) {
            if (E.is_regular_file()) {
                Files.push_back(E.path());
            }
        }
        std::sort(Files.begin() + std::ptrdiff_t(First), Files.end());
    }
    return Files;
}

// The bytes of one kept input; a file that cannot be read fails the test.
inline std::vector<std::uint8_t> KeptInputBytes(const std::filesystem::path& File) {
    std::ifstream In(File, std::ios::binary);
    if (!In) {
        ADD_FAILURE() << "cannot read the kept input " << File.string();
    }
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(In)),
                                     std::istreambuf_iterator<char>());
}

// Runs Body on the bytes of every kept input of Target and says how many ran; a target
// without a kept input fails the test, since replaying nothing proves nothing.
inline std::size_t Replay(const std::string& Target,
                          const std::function<void(const std::uint8_t*, std::size_t)>& Body) {
    std::size_t Count = 0;
    for (const auto& File : KeptInputs(Target)) {
        const std::vector<std::uint8_t> Bytes = KeptInputBytes(File);
        std::fprintf(stderr, "replaying %s\n", File.c_str());
        Body(Bytes.data(), Bytes.size());
        ++Count;
    }
    std::printf("fuzz_%s: %zu kept inputs replayed\n", Target.c_str(), Count);
    if (Count == 0) {
        ADD_FAILURE() << "fuzz_" << Target << ": no kept input to replay in "
                      << (KeptInputsRoot() / "seeds" / Target).string() << " or "
                      << (KeptInputsRoot() / "regressions" / Target).string();
    }
    return Count;
}

} // namespace fuzz
