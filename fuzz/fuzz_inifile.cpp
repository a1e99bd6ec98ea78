// libFuzzer target: "Settings.ini" read and written by TIniFile.
#include "FuzzFiles.h"

namespace {
std::string folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzz::MakeWorkFolder("ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::IniFile(folder, data, size);
    return 0;
}
