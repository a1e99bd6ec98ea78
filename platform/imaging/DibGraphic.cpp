/*
 * Implements copying, sizing and clearing of TDibGraphic, plus the standard grey palettes. SetSize
 * is the one place pixel memory is allocated, and Assign reuses it before copying the other
 * picture's pixels and palette over it.
 */
#include "DibGraphic.h"

#include "ImagingErrors.h"

#include <cstring>

void TDibGraphic::Assign(const TDibGraphic& Other) {
    // Without this guard, SetSize would free this picture's own pixels before they were copied.
    if (&Other == this) {
        return;
    }
    // Gives the same buffer size as Other, so the memcpy below fits; the standard palette it sets
    // is then overwritten by Other's.
    SetSize(Other.FWidth, Other.FHeight, Other.FPixelFormat);
    Palette = Other.Palette;
    XDpi = Other.XDpi;
    YDpi = Other.YDpi;
    // A zero-sized picture has no buffer, and nothing is copied.
    if (FBits) {
        std::memcpy(FBits.get(), Other.FBits.get(), RowBytes() * std::size_t(FHeight));
    }
}

void TDibGraphic::SetSize(int Width, int Height, TPixelFormat Format) {
    if (Width < 0 || Height < 0) {
        throw EInvalidGraphic("Invalid picture size");
    }
    // Computed in size_t, with one byte per pixel for formats 0 to 4, matching BytesPerPixel.
    const std::size_t Bytes =
        std::size_t(Width) * std::size_t(Height) * (Format == TPixelFormat::pfTrueColor ? 3 : 1);
    // Pixels are left undefined: every caller writes them all, and untouched memory is free.
    auto Bits = Bytes ? std::make_unique_for_overwrite<std::uint8_t[]>(Bytes) : nullptr;
    // Members change only after the allocation succeeded, so a bad_alloc leaves the picture as it
    // was.
    FBits = std::move(Bits);
    FWidth = Width;
    FHeight = Height;
    FPixelFormat = Format;
    switch (Format) {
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
    XDpi = kScreenDpi;
    YDpi = kScreenDpi;
}

std::vector<TPaletteEntry> GreyPalette(int Count) {
    // A count of zero or below gives an empty palette.
    std::vector<TPaletteEntry> Palette(std::size_t(Count > 0 ? Count : 0));
    for (int I = 0; I < Count; ++I) {
        // Rounds I * 255 / (Count - 1) to nearest: with 16 greys, I = 1 gives (255 + 7) / 15 = 17
        // and I = 15 gives 255; a count of 1 gives black.
        const auto V = std::uint8_t(Count > 1 ? (I * 255 + (Count - 1) / 2) / (Count - 1) : 0);
        Palette[std::size_t(I)] = {V, V, V};
    }
    return Palette;
}

bool IsGreyPalette(const std::vector<TPaletteEntry>& Palette) {
    // An empty palette counts as grey.
    for (const auto& E : Palette) {
        if (E.Red != E.Green || E.Green != E.Blue) {
            return false;
        }
    }
    return true;
}
