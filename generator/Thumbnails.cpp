#include "Thumbnails.h"

#include "DibGraphic.h"
#include "ImageFormatTransform.h"
#include "JpegGraphic.h"
#include "Picture.h"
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

bool CreateThumbnail(const std::string& Src, const std::string& Dst, std::int32_t MaxWidth,
                     std::int32_t MaxHeight) {
    try {
        TPicture picture;
        TDibGraphic dib;
        TJpegGraphic jpeg;
        TResizeTransform resize;
        TImageFormatTransform format(TPixelFormat::pfTrueColor);

        picture.LoadFromFile(Src);
        dib = std::move(picture.Graphic());
        std::int32_t width = dib.Width();
        std::int32_t height = dib.Height();
        FitSizeToBox(width, height, MaxWidth, MaxHeight);
        if (width > 0 && height > 0) {
            resize.TargetWidth = width;
            resize.TargetHeight = height;
            resize.Interpolate = true;
            resize.Filter = LanczosFilter;
            resize.ApplyOnDest(dib, jpeg);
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
