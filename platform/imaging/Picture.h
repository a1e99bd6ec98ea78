// What every picture reader keeps to: the picture-size limit, the scan limit of progressive
// JPEG files and where libpng's warnings go. BMP, JPG/JPEG and PNG decode (PictureReaders.h);
// every other extension, including the further registered ones (ico, wmf, emf, tif, tiff, tga,
// vst, afi, pcx, pcc, dcx), fails like an extension without a reader.
#pragma once

#include <cstdint>
#include <string>

// Picture-size limit of every reader: a file declaring more pixels is refused from its
// header. 2^28 by default; a fuzzing build lowers it.
std::uint64_t MaxPicturePixels();
void SetMaxPicturePixels(std::uint64_t Pixels);

// A JPEG file of more progressive scans than this is refused.
constexpr int kMaxJpegScans = 100;

// Where libpng's warnings go. The windows install a handler that shows them in a "PNG Error"
// box; with none installed (nullptr, the default) they are dropped.
using TPngWarningHandler = void (*)(const std::string& Message);
void SetPngWarningHandler(TPngWarningHandler Handler);
TPngWarningHandler PngWarningHandler();
