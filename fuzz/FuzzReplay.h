// Replays the kept fuzz inputs (fuzz/seeds/<target>/ and fuzz/regressions/<target>/) in the
// ordinary tests, so that a fixed finding stays fixed.
#pragma once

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

// The kept inputs of a target, in name order.
inline std::vector<std::filesystem::path> KeptInputs(const std::string& target) {
    const std::filesystem::path here = std::filesystem::path(__FILE__).parent_path();
    std::vector<std::filesystem::path> files;
    for (const char* kind : {"seeds", "regressions"}) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(here / kind / target, ec)) {
            if (e.is_regular_file()) {
                files.push_back(e.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Runs Body on the bytes of every kept input of Target; the number of inputs run.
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
    return count;
}

} // namespace fuzz
