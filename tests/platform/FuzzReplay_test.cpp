// The kept inputs of the "Settings.ini" fuzzer, replayed with the fuzzer's checks.
#include <gtest/gtest.h>

#include "../../fuzz/FuzzFiles.h"
#include "../../fuzz/FuzzReplay.h"
#include "TestFiles.h"

namespace {

TEST(FuzzReplay, SettingsFileInputs) {
    TempDir dir;
    fuzz::Replay("inifile",
                 [&](const std::uint8_t* d, std::size_t n) { fuzz::IniFile(dir.Path(), d, n); });
}

} // namespace
