// A picture decoded straight to the size that fits a box: the fit rule, and one call that
// reads, fits and resamples as the rows arrive (the full-size picture is never held).
#pragma once

#include "ByteSource.h"
#include "DibGraphic.h"
#include "ImagingErrors.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// Floating-point errors of the fit rule.
class EZeroDivide : public std::runtime_error {
public:
    EZeroDivide() : std::runtime_error("Floating point division by zero") {}
};
class EInvalidOp : public std::runtime_error {
public:
    EInvalidOp() : std::runtime_error("Invalid floating point operation") {}
};

// Scales Width x Height to the box width, then down to the box height if it is still too
// high, in 80-bit extended arithmetic with truncation (so a side can end one pixel short of
// the box). Small pictures are enlarged. Throws EZeroDivide when Width is 0 (EInvalidOp when
// MaxWidth is 0 as well).
void FitSizeToBox(std::int32_t& Width, std::int32_t& Height, std::int32_t MaxWidth,
                  std::int32_t MaxHeight);

// What the reading does when the fitted size cannot be made (a side of 1, or the fit rule
// throws): StopReading ends it at the picture's header; ReadToEnd decodes the whole file
// first, so that the decoder reports every warning as a full load would, then fails.
enum class TUnfittedSize { StopReading, ReadToEnd };

// Decodes FileName (reader by extension) fitted into MaxWidth x MaxHeight by FitSizeToBox
// and resampled with Lanczos-3 into Dst, as true colour with the file's resolution: the
// same pixels as resampling the whole decoded picture. A fitted side of 0 gives an empty
// Dst (the file is still decoded to its end, so a damaged one fails). Throws, leaving Dst
// empty, when the file cannot be read or decoded, or changed while it was read
// (EInvalidGraphic), or the fitted size cannot be made (EInvalidGraphic, EZeroDivide or
// EInvalidOp; see TUnfittedSize). An extension without a reader fails before the file is
// opened.
void LoadFittedPicture(const std::string& FileName, std::int32_t MaxWidth, std::int32_t MaxHeight,
                       TDibGraphic& Dst, TUnfittedSize Unfitted);
// The same from Source, with the reader for the extension of FileName (which is not opened).
void LoadFittedPicture(TByteSource& Source, const std::string& FileName, std::int32_t MaxWidth,
                       std::int32_t MaxHeight, TDibGraphic& Dst, TUnfittedSize Unfitted);
