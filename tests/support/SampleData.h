// The sample pictures of the tests: tests/data/ of the checkout (see its README), or the
// folder given as LV_TESTDATA_DIR at configure time. Header only, for the engine tests
// and the window tests alike.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// The path of Rel inside the sample folder (the folder itself when Rel is empty). A path
// that does not exist is said on standard error, so that a test failing for want of its
// data says so instead of looking like a fault of the code.
inline std::string SampleData(const std::string& Rel = "") {
    const std::filesystem::path Root = LV_TESTDATA_DIR;
    const std::filesystem::path Path = Rel.empty() ? Root : Root / Rel;
    std::error_code Ec;
    if (!std::filesystem::exists(Path, Ec)) {
        std::fprintf(stderr,
                     "Sample data missing: %s does not exist. The sample pictures belong in "
                     "tests/data/ of the checkout.\n",
                     Path.c_str());
    }
    return Path.string();
}
