// libFuzzer target: the description file "imgdesc.dat" read by the folder listing.
#include "FuzzFiles.h"

namespace {
std::string Folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Folder = fuzz::MakeWorkFolder("desc");
    fuzz::PrepareDescriptionFolder(Folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    fuzz::DescriptionFile(Folder, Data, Size);
    return 0;
}
