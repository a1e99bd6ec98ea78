#include "Thumbnails.h"

#include "DibGraphic.h"
#include "ImageFormatTransform.h"
#include "JpegGraphic.h"
#include "Picture.h"
#include "PictureReaders.h"
#include "ResizeTransform.h"

namespace {

// Truncation toward zero of an extended value, kept to 32 bits as an Integer assignment does
// (the products stay far inside the 64-bit range).
std::int32_t Trunc(long double v) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(v));
}

long double Divide(std::int32_t a, std::int32_t b) {
    if (b == 0) {
        if (a == 0)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return static_cast<long double>(a) / static_cast<long double>(b);
}

} // namespace

// long double is the x87 80-bit format on x86-64: 64-bit significands, rounded to nearest.
static_assert(sizeof(long double) >= 10, "FitSizeToBox needs 80-bit extended arithmetic");

void FitSizeToBox(std::int32_t& Width, std::int32_t& Height, std::int32_t MaxWidth,
                  std::int32_t MaxHeight) {
    const long double R = Divide(MaxWidth, Width);
    const std::int32_t W1 = Trunc(R * Width);
    const std::int32_t H1 = Trunc(R * Height);
    if (MaxHeight < H1) {
        const long double Q = Divide(MaxHeight, H1);
        Height = Trunc(Q * H1);
        Width = Trunc(Q * W1);
    } else {
        Width = W1;
        Height = H1;
    }
}

namespace {

// Fits the picture into the box as soon as the reader knows its size, then resamples the
// rows as they are decoded: the same pixels as resampling the whole decoded picture, without
// ever holding it.
class TThumbnailSink : public TPictureSink {
public:
    TThumbnailSink(TResizeTransform& resize, std::int32_t maxWidth, std::int32_t maxHeight)
        : FResize(resize), FMaxWidth(maxWidth), FMaxHeight(maxHeight) {}

    bool Start(const TPictureInfo& info) noexcept override {
        try {
            std::int32_t width = info.Width;
            std::int32_t height = info.Height;
            FitSizeToBox(width, height, FMaxWidth, FMaxHeight);
            FEmpty = width <= 0 || height <= 0;
            if (FEmpty)
                return true; // decoded all the same: a damaged file must still fail
            FResize.TargetWidth = width;
            FResize.TargetHeight = height;
            FResize.Interpolate = true;
            FResize.Filter = LanczosFilter;
            return FResize.Start(info);
        } catch (...) {
            return false;
        }
    }
    bool Row(int y, const std::uint8_t* pixels) noexcept override {
        return FEmpty || FResize.Row(y, pixels);
    }
    std::uint8_t* RowBuffer(int y) noexcept override {
        return FEmpty ? nullptr : FResize.RowBuffer(y);
    }
    bool Empty() const { return FEmpty; }

private:
    TResizeTransform& FResize;
    std::int32_t FMaxWidth;
    std::int32_t FMaxHeight;
    bool FEmpty = false;
};

} // namespace

bool CreateThumbnail(const std::string& Src, const std::string& Dst, std::int32_t MaxWidth,
                     std::int32_t MaxHeight) {
    try {
        TJpegGraphic jpeg;
        TResizeTransform resize;
        TImageFormatTransform format(TPixelFormat::pfTrueColor);

        const TPictureReader reader = FindPictureReader(Src);
        if (!reader)
            return false;
        TThumbnailSink sink(resize, MaxWidth, MaxHeight);
        {
            const TPictureFile file(Src);
            reader(file.Data(), file.Size(), sink);
        }
        if (!sink.Empty()) {
            resize.Finish(jpeg);
            format.Apply(jpeg);
        }
        jpeg.Quality = 85;
        jpeg.Progressive = true;
        jpeg.SaveToFile(Dst);
        return true;
    } catch (...) {
        return false;
    }
}
