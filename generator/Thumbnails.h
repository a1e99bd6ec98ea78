// Thumbnails of the album: one JPEG thumbnail file per picture. The fit rule FitSizeToBox
// (with its errors EZeroDivide and EInvalidOp) comes from the imaging layer.
#pragma once

#include "FittedPicture.h"

#include <cstdint>
#include <string>

// Writes Dst as a progressive JPEG (quality 85) of Src fitted into MaxWidth x MaxHeight,
// resampled with Lanczos-3. True when written. Never throws: an unreadable picture or a
// fitted side of 1 leaves Dst untouched; a fitted side of 0 leaves Dst as a 0-byte file; in
// both cases the result is False.
// When the picture was read but Dst could not be written (created, written or put in
// place), the result is False too, Dst stays as it was, and WriteError (when given)
// receives the file error's message; it is emptied on every other outcome.
bool CreateThumbnail(const std::string& Src, const std::string& Dst, std::int32_t MaxWidth,
                     std::int32_t MaxHeight, std::string* WriteError = nullptr);
