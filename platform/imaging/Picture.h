// Pictures loaded from files, the reader chosen by the file name's extension.
#pragma once

#include "DibGraphic.h"
#include "ImagingErrors.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Holds one decoded picture. BMP, JPG/JPEG and PNG decode; every other extension, including
// the further registered ones (ico, wmf, emf, tif, tiff, tga, vst, afi, pcx, pcc, dcx), fails
// like an extension without a reader.
class TPicture {
public:
    // Decodes the file; throws EInvalidGraphic when it cannot be opened, has no reader or
    // fails to decode. On failure the picture is empty.
    void LoadFromFile(const std::string& FileName);
    // The same from bytes in memory; `extension` is the name's text after its last dot.
    void LoadFromMemory(const void* Data, std::size_t Size, const std::string& Extension);

    const TDibGraphic& Graphic() const { return FGraphic; }
    TDibGraphic& Graphic() { return FGraphic; }

private:
    TDibGraphic FGraphic;
};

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
