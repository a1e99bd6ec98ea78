#include "FittedPicture.h"

#include "ImageFormatTransform.h"
#include "PictureReaders.h"
#include "ResizeTransform.h"

#include <exception>

namespace {

// Truncation toward zero of an extended value, kept to 32 bits as an Integer assignment does
// (the products stay far inside the 64-bit range).
std::int32_t Trunc(long double V) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(V));
}

long double Divide(std::int32_t A, std::int32_t B) {
    if (B == 0) {
        if (A == 0) {
            throw EInvalidOp();
        }
        throw EZeroDivide();
    }
    return static_cast<long double>(A) / static_cast<long double>(B);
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
// rows as they are decoded. Rows that are not resampled (an empty or unfitted size) are
// still decoded, and dropped.
class TFittingSink : public TPictureSink {
public:
    TFittingSink(TResizeTransform& Resize, std::int32_t MaxWidth, std::int32_t MaxHeight,
                 TUnfittedSize Unfitted)
        : FResize(Resize), FMaxWidth(MaxWidth), FMaxHeight(MaxHeight), FUnfitted(Unfitted) {}

    bool Start(const TPictureInfo& Info) noexcept override {
        try {
            std::int32_t Width = Info.Width;
            std::int32_t Height = Info.Height;
            FitSizeToBox(Width, Height, FMaxWidth, FMaxHeight);
            FEmpty = Width <= 0 || Height <= 0;
            if (FEmpty) {
                return true; // decoded all the same: a damaged file must still fail
            }
            FResize.TargetWidth = Width;
            FResize.TargetHeight = Height;
            FResize.Interpolate = true;
            FResize.Filter = kLanczosFilter;
            if (FResize.Start(Info)) {
                return true;
            }
            if (FUnfitted == TUnfittedSize::StopReading) {
                return false;
            }
            FFailure = std::make_exception_ptr(
                EInvalidGraphic("Picture cannot be resized to the fitted size"));
        } catch (...) {
            if (FUnfitted == TUnfittedSize::StopReading) {
                return false;
            }
            FFailure = std::current_exception();
        }
        FEmpty = true;
        return true;
    }
    bool Row(int Y, const std::uint8_t* Pixels) noexcept override {
        return FEmpty || FResize.Row(Y, Pixels);
    }
    std::uint8_t* RowBuffer(int Y) noexcept override {
        return FEmpty ? nullptr : FResize.RowBuffer(Y);
    }
    bool Empty() const { return FEmpty; }
    // The refusal of the fitted size that ReadToEnd put off until the end, or none.
    const std::exception_ptr& Failure() const { return FFailure; }

private:
    TResizeTransform& FResize;
    std::int32_t FMaxWidth;
    std::int32_t FMaxHeight;
    TUnfittedSize FUnfitted;
    bool FEmpty = false;
    std::exception_ptr FFailure;
};

} // namespace

namespace {

void LoadFitted(TPictureReader Reader, TByteSource& Source, std::int32_t MaxWidth,
                std::int32_t MaxHeight, TDibGraphic& Dst, TUnfittedSize Unfitted) {
    TResizeTransform Resize;
    TFittingSink Sink(Resize, MaxWidth, MaxHeight, Unfitted);
    ReadPicture(Reader, Source, Sink);
    if (Sink.Failure()) {
        std::rethrow_exception(Sink.Failure());
    }
    if (Sink.Empty()) {
        return;
    }
    Resize.Finish(Dst);
    try {
        TImageFormatTransform(TPixelFormat::pfTrueColor).Apply(Dst);
    } catch (...) {
        Dst.Clear();
        throw;
    }
}

} // namespace

void LoadFittedPicture(const std::string& FileName, std::int32_t MaxWidth, std::int32_t MaxHeight,
                       TDibGraphic& Dst, TUnfittedSize Unfitted) {
    Dst.Clear();
    const TPictureReader Reader = PictureReaderFor(FileName);
    TFileSource Source(FileName);
    LoadFitted(Reader, Source, MaxWidth, MaxHeight, Dst, Unfitted);
}

void LoadFittedPicture(TByteSource& Source, const std::string& FileName, std::int32_t MaxWidth,
                       std::int32_t MaxHeight, TDibGraphic& Dst, TUnfittedSize Unfitted) {
    Dst.Clear();
    LoadFitted(PictureReaderFor(FileName), Source, MaxWidth, MaxHeight, Dst, Unfitted);
}
