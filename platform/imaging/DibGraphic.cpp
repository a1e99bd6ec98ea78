#include "DibGraphic.h"

#include "ImagingErrors.h"

#include <cstring>

void TDibGraphic::Assign(const TDibGraphic& other) {
    if (&other == this)
        return;
    SetSize(other.FWidth, other.FHeight, other.FPixelFormat);
    Palette = other.Palette;
    XDpi = other.XDpi;
    YDpi = other.YDpi;
    if (FBits)
        std::memcpy(FBits.get(), other.FBits.get(), RowBytes() * std::size_t(FHeight));
}

void TDibGraphic::SetSize(int width, int height, TPixelFormat format) {
    if (width < 0 || height < 0)
        throw EInvalidGraphic("Invalid picture size");
    const std::size_t bytes =
        std::size_t(width) * std::size_t(height) * (format == TPixelFormat::pfTrueColor ? 3 : 1);
    // Pixels are left undefined: every caller writes them all, and untouched memory is free.
    auto bits = bytes ? std::make_unique_for_overwrite<std::uint8_t[]>(bytes) : nullptr;
    FBits = std::move(bits);
    FWidth = width;
    FHeight = height;
    FPixelFormat = format;
    switch (format) {
    case TPixelFormat::pfBlackWhite:
        Palette = GreyPalette(2);
        break;
    case TPixelFormat::pfGrey16:
        Palette = GreyPalette(16);
        break;
    case TPixelFormat::pfGrey256:
        Palette = GreyPalette(256);
        break;
    default:
        Palette.clear();
        break;
    }
}

void TDibGraphic::Clear() {
    FBits.reset();
    FWidth = 0;
    FHeight = 0;
    FPixelFormat = TPixelFormat::pfBlackWhite;
    Palette.clear();
    XDpi = ScreenDpi;
    YDpi = ScreenDpi;
}

std::vector<TPaletteEntry> GreyPalette(int count) {
    std::vector<TPaletteEntry> palette(std::size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        const auto v = std::uint8_t(count > 1 ? (i * 255 + (count - 1) / 2) / (count - 1) : 0);
        palette[std::size_t(i)] = {v, v, v};
    }
    return palette;
}

bool IsGreyPalette(const std::vector<TPaletteEntry>& palette) {
    for (const auto& e : palette)
        if (e.Red != e.Green || e.Green != e.Blue)
            return false;
    return true;
}
