/*
 * Widens a palette picture to true colour: each pixel's index is looked up in the palette and
 * written as three bytes into a new picture of the same size and resolution, which then replaces
 * the original.
 */
#include "ImageFormatTransform.h"

#include "ImagingErrors.h"

void TImageFormatTransform::Apply(TDibGraphic& Picture) const {
    if (PixelFormat != TPixelFormat::pfTrueColor) {
        throw EInvalidGraphic("Only conversion to true colour is supported");
    }
    if (Picture.PixelFormat() == TPixelFormat::pfTrueColor || Picture.Empty()) {
        return;
    }
    TDibGraphic Result;
    Result.SetSize(Picture.Width(), Picture.Height(), TPixelFormat::pfTrueColor);
    Result.XDpi = Picture.XDpi;
    Result.YDpi = Picture.YDpi;
    const auto& Pal = Picture.Palette;
    for (int Y = 0; Y < Picture.Height(); ++Y) {
        const std::uint8_t* In = Picture.ScanLine(Y);
        std::uint8_t* Out = Result.ScanLine(Y);
        for (int X = 0; X < Picture.Width(); ++X) {
            // An index past the palette's end, such as 20 in a 16-entry palette, takes the default
            // entry.
            const TPaletteEntry C = In[X] < Pal.size() ? Pal[In[X]] : TPaletteEntry{};
            Out[3 * X] = C.Red, Out[3 * X + 1] = C.Green, Out[3 * X + 2] = C.Blue;
        }
    }
    Picture = std::move(Result);
}
