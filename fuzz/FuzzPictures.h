// The body of the picture fuzzers, shared with the test that replays the kept inputs: one
// input through the programs' own road, the fitted decoding from a byte source, with the
// properties every input must keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ByteSource.h"
#include "FittedPicture.h"
#include "FuzzCommon.h"
#include "Picture.h"

namespace fuzz {

// What one fitted decoding must give: a true-colour picture inside the box, or an empty one
// (a fitted side of 0, or a failure).
inline void FitInto(const std::uint8_t* Data, std::size_t Size, const std::string& Extension,
                    std::int32_t MaxWidth, std::int32_t MaxHeight, TUnfittedSize Unfitted) {
    TMemorySource Source(Data, Size);
    TDibGraphic Fitted;
    try {
        LoadFittedPicture(Source, "x." + Extension, MaxWidth, MaxHeight, Fitted, Unfitted);
    } catch (const EInvalidGraphic&) {
        Check(Fitted.Empty(), "a failed decoding leaves the picture empty");
        return;
    } catch (const EZeroDivide&) {
        Check(Fitted.Empty(), "a failed fit leaves the picture empty");
        return;
    } catch (const EInvalidOp&) {
        Check(Fitted.Empty(), "a failed fit leaves the picture empty");
        return;
    }
    if (Fitted.Empty()) {
        return;
    }
    Check(Fitted.Width() >= 2 && Fitted.Width() <= MaxWidth && Fitted.Height() >= 2 &&
              Fitted.Height() <= MaxHeight,
          "fitted inside the box");
    Check(Fitted.PixelFormat() == TPixelFormat::pfTrueColor, "fitted as true colour");
    Check(Fitted.XDpi > 0 && Fitted.YDpi > 0, "a resolution");
}

// Decodes Data as a picture of the extension as velaro makes a thumbnail (its default box,
// stopping at a size that cannot be fitted) and as Tessivo makes its preview (the preview's
// box, read to the end: its label of 176 x 131 less a margin of 2 on every side).
inline void Picture(const std::uint8_t* Data, std::size_t Size, const std::string& Extension) {
    FitInto(Data, Size, Extension, 100, 100, TUnfittedSize::StopReading);
    FitInto(Data, Size, Extension, 172, 127, TUnfittedSize::ReadToEnd);
}

} // namespace fuzz
