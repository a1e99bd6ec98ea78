#include "ResizeTransform.h"

#include "RowResampler.h"

#include <array>
#include <climits>
#include <new>

namespace {

// Nearest palette entry by squared distance; the lowest index wins ties.
std::uint8_t NearestEntry(const std::vector<TPaletteEntry>& palette, int r, int g, int b) {
    int best = 0, bestDist = INT_MAX;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = r - palette[i].Red, dg = g - palette[i].Green, db = b - palette[i].Blue;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = int(i);
        }
    }
    return std::uint8_t(best);
}

} // namespace

TResizeTransform::TResizeTransform() = default;
TResizeTransform::~TResizeTransform() = default;

void TResizeTransform::Begin(const TPictureInfo& info) {
    FResampler.reset();
    FRowsSeen = 0;
    if (TargetWidth < 2 || TargetHeight < 2)
        throw EInvalidGraphic("Resize target must be at least 2 x 2 pixels");
    if (Filter < 0 || Filter >= ResizeFilterCount)
        throw EInvalidGraphic("Unknown resize filter");
    if (info.Width <= 0 || info.Height <= 0)
        throw EInvalidGraphic("Cannot resize an empty picture");
    const bool palette = info.PixelFormat != TPixelFormat::pfTrueColor;
    if (palette && info.Palette.empty())
        throw EInvalidGraphic("Picture has no palette");
    FInfo = info;
    // Greys resample as one channel: the same result as three equal ones, at a third of the cost.
    FChannels = palette && IsGreyPalette(info.Palette) ? 1 : 3;
    if (palette)
        FExpanded = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(info.Width) *
                                                                   std::size_t(FChannels));
    else
        FExpanded.reset();
    FResampler = std::make_unique<TRowResampler>(info.Width, info.Height, TargetWidth, TargetHeight,
                                                 FChannels, Filter, Interpolate);
}

bool TResizeTransform::Start(const TPictureInfo& info) noexcept {
    try {
        Begin(info);
        return true;
    } catch (...) {
        FResampler.reset();
        return false;
    }
}

bool TResizeTransform::Row(int y, const std::uint8_t* pixels) noexcept {
    try {
        return PushRow(y, pixels);
    } catch (...) {
        FResampler.reset(); // out of memory: the transform fails
        return false;
    }
}

bool TResizeTransform::PushRow(int y, const std::uint8_t* pixels) {
    if (!FResampler || y != FRowsSeen || y >= FInfo.Height)
        return false;
    ++FRowsSeen;
    if (!FExpanded) {
        FResampler->PushRow(pixels);
        return true;
    }
    const auto& pal = FInfo.Palette;
    const std::size_t n = pal.size();
    std::uint8_t* out = FExpanded.get();
    if (FChannels == 1) {
        for (int x = 0; x < FInfo.Width; ++x)
            out[x] = pixels[x] < n ? pal[pixels[x]].Red : 0;
    } else {
        for (int x = 0; x < FInfo.Width; ++x) {
            const TPaletteEntry c = pixels[x] < n ? pal[pixels[x]] : TPaletteEntry{};
            out[3 * x] = c.Red, out[3 * x + 1] = c.Green, out[3 * x + 2] = c.Blue;
        }
    }
    FResampler->PushRow(out);
    return true;
}

std::uint8_t* TResizeTransform::RowBuffer(int y) noexcept {
    // Rows that need their palette applied first arrive elsewhere.
    return FResampler && !FExpanded && y >= FRowsSeen ? FResampler->RowSlot(y) : nullptr;
}

void TResizeTransform::Finish(TDibGraphic& dst) {
    if (!FResampler || !FResampler->Done())
        throw EInvalidGraphic("Resize source incomplete");
    const std::vector<std::uint8_t>& samples = FResampler->Result();
    TDibGraphic result;
    result.SetSize(TargetWidth, TargetHeight, FInfo.PixelFormat);
    result.Palette = FInfo.Palette;
    result.XDpi = FInfo.XDpi;
    result.YDpi = FInfo.YDpi;
    const std::size_t pixels = std::size_t(TargetWidth) * std::size_t(TargetHeight);
    std::uint8_t* out = result.ScanLine(0);
    if (FInfo.PixelFormat == TPixelFormat::pfTrueColor) {
        std::copy(samples.begin(), samples.end(), out);
    } else if (FChannels == 1) {
        std::array<std::uint8_t, 256> nearest;
        for (int v = 0; v < 256; ++v)
            nearest[std::size_t(v)] = NearestEntry(FInfo.Palette, v, v, v);
        for (std::size_t i = 0; i < pixels; ++i)
            out[i] = nearest[samples[i]];
    } else {
        for (std::size_t i = 0; i < pixels; ++i)
            out[i] =
                NearestEntry(FInfo.Palette, samples[3 * i], samples[3 * i + 1], samples[3 * i + 2]);
    }
    FResampler.reset();
    static_cast<TDibGraphic&>(dst) = std::move(result);
}

void TResizeTransform::ApplyOnDest(const TDibGraphic& src, TDibGraphic& dst) {
    TPictureInfo info;
    info.Width = src.Width();
    info.Height = src.Height();
    info.PixelFormat = src.PixelFormat();
    info.Palette = src.Palette;
    info.XDpi = src.XDpi;
    info.YDpi = src.YDpi;
    try {
        Begin(info);
        for (int y = 0; y < src.Height(); ++y)
            Row(y, src.ScanLine(y));
        Finish(dst);
    } catch (const std::bad_alloc&) {
        FResampler.reset();
        throw EInvalidGraphic("Out of memory");
    } catch (...) {
        FResampler.reset();
        throw;
    }
}
