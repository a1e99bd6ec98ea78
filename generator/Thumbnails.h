// Thumbnails of the album: the fit rule and one JPEG thumbnail file per picture.
#pragma once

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

// Writes Dst as a progressive JPEG (quality 85) of Src fitted into MaxWidth x MaxHeight,
// resampled with Lanczos-3. True when written. Never throws: an unreadable picture or a
// fitted side of 1 leaves Dst untouched; a fitted side of 0 leaves Dst as a 0-byte file; in
// both cases the result is False.
bool CreateThumbnail(const std::string& Src, const std::string& Dst, std::int32_t MaxWidth,
                     std::int32_t MaxHeight);
