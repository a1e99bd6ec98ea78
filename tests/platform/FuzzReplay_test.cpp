// The kept inputs of the "Settings.ini" fuzzer, replayed with the fuzzer's checks.
#include <gtest/gtest.h>

#include "../../fuzz/FuzzFiles.h"
#include "../../fuzz/FuzzReplay.h"
#include "TestFiles.h"

namespace {

TEST(FuzzReplay, SettingsFileInputs) {
    TempDir Dir;
    fuzz::Replay("inifile",
                 [&](const std::uint8_t* D, std::size_t N) { fuzz::IniFile(Dir.Path(), D, N); });
}

} // namespace
