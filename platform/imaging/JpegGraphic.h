// A picture that writes itself as a JFIF file through libjpeg.
#pragma once

#include "DibGraphic.h"

#include <string>

class TJpegGraphic : public TDibGraphic {
public:
    int Quality = 80;         // libjpeg quality, 1 .. 100
    bool Progressive = false; // libjpeg's simple progression script

    // Creates or empties the file first, then writes the picture: JFIF 1.01, YCbCr 4:2:0,
    // the standard tables at Quality with baseline forcing, integer DCT, density in dots per
    // inch from XDpi/YDpi (above 65535 written as 65535); progressive output has optimised
    // Huffman tables. Throws EInvalidGraphic when the picture is neither 256 greys nor true
    // colour (so an empty picture leaves a 0-byte file) and on any write error.
    void SaveToFile(const std::string& FileName) const;
};
