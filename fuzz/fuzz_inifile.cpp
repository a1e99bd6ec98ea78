// libFuzzer target: "Settings.ini" read and written by TIniFile.
#include "FuzzFiles.h"

namespace {
std::string Folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Folder = fuzz::MakeWorkFolder("ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    fuzz::IniFile(Folder, Data, Size);
    return 0;
}
