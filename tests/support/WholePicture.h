// Test reference: a picture decoded whole, at its own size and in its own pixel format, by the
// reader for its extension. The programs only decode pictures fitted to a box; the tests
// compare with this.
#pragma once

#include "DibGraphic.h"
#include "ImagingErrors.h"
#include "ResizeTransform.h"

#include <cstddef>
#include <string>

// Throws EInvalidGraphic as the readers do (an unknown extension too).
TDibGraphic LoadWholePicture(const std::string& FileName);
// The same from bytes in memory; Extension is the name's text after its last dot.
TDibGraphic LoadWholePicture(const void* Data, std::size_t Size, const std::string& Extension);
// Src resampled by Resize as a reader hands it over, row by row, in the way the programs
// resample. Throws EInvalidGraphic when the transform refuses the picture or its size.
TDibGraphic ResampleWholePicture(TResizeTransform& Resize, const TDibGraphic& Src);
