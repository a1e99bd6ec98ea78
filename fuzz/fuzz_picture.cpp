// libFuzzer target: one picture reader through the programs' fitted decoding. Built once per
// extension (LV_FUZZ_EXTENSION), with a smaller pixel limit so that large but valid
// pictures do not slow the search down.
#include "FuzzPictures.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetMaxPicturePixels(std::uint64_t(1) << 22);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    fuzz::Picture(Data, Size, LV_FUZZ_EXTENSION);
    return 0;
}
