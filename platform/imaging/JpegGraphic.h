// A picture that writes itself as a JFIF file through libjpeg.
#pragma once

#include "DibGraphic.h"

#include <string>

class TJpegGraphic : public TDibGraphic {
public:
    int Quality = 80;         // libjpeg quality, 1 .. 100
    bool Progressive = false; // libjpeg's simple progression script

    // Writes the picture as a new file that takes FileName's place when complete
    // (TNewFile): JFIF 1.01, YCbCr 4:2:0, the standard tables at Quality with baseline
    // forcing, integer DCT, density in dots per inch from XDpi/YDpi (above 65535 written as
    // 65535); progressive output has optimised Huffman tables.
    // Throws EInvalidGraphic when the picture is refused (neither 256 greys nor true colour,
    // a Quality outside 1 .. 100, a failed compression); FileName is then left as an empty
    // file, so an empty picture leaves a 0-byte file. The file errors leave FileName as it
    // was: EFCreateError "Cannot create file <FileName>" (also for a folder, a special file
    // or a read-only file of that name) and EWriteError "Unable to write to <FileName>".
    void SaveToFile(const std::string& FileName) const;
};
