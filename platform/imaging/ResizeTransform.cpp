/*
 * Receives a picture row by row and resamples it to TargetWidth × TargetHeight through a
 * TRowResampler. Begin validates the request and sets things up: it picks one channel for grey
 * palettes and three otherwise, and decides whether rows must first be expanded through the
 * palette into FExpanded. Row and RowBuffer then accept source rows strictly in order, counted by
 * FRowsSeen. Finish copies true-colour samples out, or maps them back to palette indices by
 * nearest colour. Any exception in Start or Row drops the resampler, after which Row returns false
 * and Finish throws.
 */
#include "ResizeTransform.h"

#include "RowResampler.h"

#include <array>
#include <climits>

namespace {

// Nearest palette entry by squared distance; the lowest index wins ties.
std::uint8_t NearestEntry(const std::vector<TPaletteEntry>& Palette, int R, int G, int B) {
    // INT_MAX is larger than any possible distance here (at most 3 × 255² = 195075 for byte
    // channels), so the first entry always sets Best.
    int Best = 0, BestDist = INT_MAX;
    for (std::size_t I = 0; I < Palette.size(); ++I) {
        const int Dr = R - Palette[I].Red, Dg = G - Palette[I].Green, Db = B - Palette[I].Blue;
        const int D = Dr * Dr + Dg * Dg + Db * Db;
        if (D < BestDist) {
            BestDist = D;
            Best = int(I);
        }
    }
    return std::uint8_t(Best);
}

} // namespace

TResizeTransform::TResizeTransform() = default;
TResizeTransform::~TResizeTransform() = default;

void TResizeTransform::Begin(const TPictureInfo& Info) {
    // Cleared before validation, so a rejected picture cannot leave a resampler from an earlier
    // picture in place.
    FResampler.reset();
    FRowsSeen = 0;
    if (TargetWidth < 2 || TargetHeight < 2) {
        throw EInvalidGraphic("Resize target must be at least 2 x 2 pixels");
    }
    if (Filter < 0 || Filter >= kResizeFilterCount) {
        throw EInvalidGraphic("Unknown resize filter");
    }
    if (Info.Width <= 0 || Info.Height <= 0) {
        throw EInvalidGraphic("Cannot resize an empty picture");
    }
    // Every format other than true colour is treated as one palette index per pixel.
    const bool Palette = Info.PixelFormat != TPixelFormat::pfTrueColor;
    if (Palette && Info.Palette.empty()) {
        throw EInvalidGraphic("Picture has no palette");
    }
    FInfo = Info;
    // Greys resample as one channel: the same result as three equal ones, at a third of the cost.
    FChannels = Palette && IsGreyPalette(Info.Palette) ? 1 : 3;
    // The 256 greys of a grey JPEG or PNG are their own levels: such rows go to the resampler
    // as they are, and the reader can decode them in place.
    if (Palette && !(FChannels == 1 && Info.Palette == GreyPalette(256))) {
        // Width × Channels bytes, left uninitialised because PushRow overwrites all of them for
        // every row.
        FExpanded = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(Info.Width) *
                                                                   std::size_t(FChannels));
    } else {
        // Without an expansion buffer, RowBuffer can offer the resampler's own slots for in-place
        // decoding.
        FExpanded.reset();
    }
    // Created last, so any exception above leaves FResampler null.
    FResampler = std::make_unique<TRowResampler>(Info.Width, Info.Height, TargetWidth, TargetHeight,
                                                 FChannels, Filter, Interpolate);
}

bool TResizeTransform::Start(const TPictureInfo& Info) noexcept {
    try {
        Begin(Info);
        return true;
    } catch (...) {
        FResampler.reset();
        return false;
    }
}

bool TResizeTransform::Row(int Y, const std::uint8_t* Pixels) noexcept {
    try {
        return PushRow(Y, Pixels);
    } catch (...) {
        FResampler.reset(); // out of memory: the transform fails
        return false;
    }
}

bool TResizeTransform::PushRow(int Y, const std::uint8_t* Pixels) {
    // Rejects rows that are out of order, repeated or past the height. After rows 0 and 1, a
    // second Y = 1 returns false and is not counted.
    if (!FResampler || Y != FRowsSeen || Y >= FInfo.Height) {
        return false;
    }
    ++FRowsSeen;
    if (!FExpanded) {
        FResampler->PushRow(Pixels);
        return true;
    }
    const auto& Pal = FInfo.Palette;
    const std::size_t N = Pal.size();
    std::uint8_t* Out = FExpanded.get();
    if (FChannels == 1) {
        for (int X = 0; X < FInfo.Width; ++X) {
            // Indices beyond the palette become 0. A grey entry's Red value serves as its level.
            Out[X] = Pixels[X] < N ? Pal[Pixels[X]].Red : 0;
        }
    } else {
        for (int X = 0; X < FInfo.Width; ++X) {
            const TPaletteEntry C = Pixels[X] < N ? Pal[Pixels[X]] : TPaletteEntry{};
            Out[3 * X] = C.Red, Out[3 * X + 1] = C.Green, Out[3 * X + 2] = C.Blue;
        }
    }
    FResampler->PushRow(Out);
    return true;
}

std::uint8_t* TResizeTransform::RowBuffer(int Y) noexcept {
    // Rows that need their palette applied first arrive elsewhere.
    return FResampler && !FExpanded && Y >= FRowsSeen ? FResampler->RowSlot(Y) : nullptr;
}

void TResizeTransform::Finish(TDibGraphic& Dst) {
    // Done holds only once every source row has been pushed.
    if (!FResampler || !FResampler->Done()) {
        throw EInvalidGraphic("Resize source incomplete");
    }
    const std::vector<std::uint8_t>& Samples = FResampler->Result();
    TDibGraphic Result;
    Result.SetSize(TargetWidth, TargetHeight, FInfo.PixelFormat);
    Result.Palette = FInfo.Palette;
    Result.XDpi = FInfo.XDpi;
    Result.YDpi = FInfo.YDpi;
    const std::size_t Pixels = std::size_t(TargetWidth) * std::size_t(TargetHeight);
    std::uint8_t* Out = Result.ScanLine(0);
    if (FInfo.PixelFormat == TPixelFormat::pfTrueColor) {
        std::copy(Samples.begin(), Samples.end(), Out);
    } else if (FChannels == 1) {
        // One channel has only 256 possible values, so the nearest entry is computed once per
        // value rather than once per pixel.
        std::array<std::uint8_t, 256> Nearest;
        for (int V = 0; V < 256; ++V) {
            Nearest[std::size_t(V)] = NearestEntry(FInfo.Palette, V, V, V);
        }
        for (std::size_t I = 0; I < Pixels; ++I) {
            Out[I] = Nearest[Samples[I]];
        }
    } else {
        // Three channels get a full palette search for each pixel.
        for (std::size_t I = 0; I < Pixels; ++I) {
            Out[I] =
                NearestEntry(FInfo.Palette, Samples[3 * I], Samples[3 * I + 1], Samples[3 * I + 2]);
        }
    }
    // Released afterwards, so a second Finish throws instead of returning the same result again.
    FResampler.reset();
    static_cast<TDibGraphic&>(Dst) = std::move(Result);
}
