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

// The kept inputs of a target, in name order.
inline std::vector<std::filesystem::path> KeptInputs(const std::string& target) {
    std::vector<std::filesystem::path> files;
    for (const char* kind : {"seeds", "regressions"}) {
        std::error_code ec;
        for (const auto& e :
             std::filesystem::directory_iterator(KeptInputsRoot() / kind / target, ec)) {
            if (e.is_regular_file()) {
                files.push_back(e.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Runs Body on the bytes of every kept input of Target and says how many ran; a target
// without a kept input fails the test, since replaying nothing proves nothing.
inline std::size_t Replay(const std::string& target,
                          const std::function<void(const std::uint8_t*, std::size_t)>& body) {
    std::size_t count = 0;
    for (const auto& file : KeptInputs(target)) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        std::fprintf(stderr, "replaying %s\n", file.c_str());
        body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++count;
    }
    std::printf("fuzz_%s: %zu kept inputs replayed\n", target.c_str(), count);
    if (count == 0) {
        ADD_FAILURE() << "fuzz_" << target << ": no kept input to replay in "
                      << (KeptInputsRoot() / "seeds" / target).string() << " or "
                      << (KeptInputsRoot() / "regressions" / target).string();
    }
    return count;
}

} // namespace fuzz
