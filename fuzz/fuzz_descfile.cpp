// libFuzzer target: the description file "imgdesc.dat" read by the folder listing.
#include "FuzzFiles.h"

namespace {
std::string folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzz::MakeWorkFolder("desc");
    fuzz::PrepareDescriptionFolder(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DescriptionFile(folder, data, size);
    return 0;
}
