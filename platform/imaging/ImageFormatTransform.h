// Conversion of a picture to another pixel format; only true colour is needed here.
#pragma once

#include "DibGraphic.h"

class TImageFormatTransform {
public:
    explicit TImageFormatTransform(TPixelFormat Format = TPixelFormat::pfTrueColor)
        : PixelFormat(Format) {}

    TPixelFormat PixelFormat;

    // Converts the picture in place, keeping its size and resolution; a picture already in the
    // format is left as it is. Throws EInvalidGraphic for a target other than true colour.
    void Apply(TDibGraphic& Picture) const;
};
