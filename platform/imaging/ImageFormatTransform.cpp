#include "ImageFormatTransform.h"

#include "ImagingErrors.h"

void TImageFormatTransform::Apply(TDibGraphic& picture) const {
    if (PixelFormat != TPixelFormat::pfTrueColor)
        throw EInvalidGraphic("Only conversion to true colour is supported");
    if (picture.PixelFormat() == TPixelFormat::pfTrueColor || picture.Empty())
        return;
    TDibGraphic result;
    result.SetSize(picture.Width(), picture.Height(), TPixelFormat::pfTrueColor);
    result.XDpi = picture.XDpi;
    result.YDpi = picture.YDpi;
    const auto& pal = picture.Palette;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* in = picture.ScanLine(y);
        std::uint8_t* out = result.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const TPaletteEntry c = in[x] < pal.size() ? pal[in[x]] : TPaletteEntry{};
            out[3 * x] = c.Red, out[3 * x + 1] = c.Green, out[3 * x + 2] = c.Blue;
        }
    }
    picture = std::move(result);
}
