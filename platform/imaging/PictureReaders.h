// The picture readers, each delivering a header and then the rows, top to bottom, to a sink.
// The fitted decoding resamples them as they arrive (FittedPicture.h).
#pragma once

#include "ByteSource.h"
#include "DibGraphic.h"
#include "ImagingErrors.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a reader knows before the first row: the picture as TDibGraphic will carry it.
struct TPictureInfo {
    int Width = 0;
    int Height = 0;
    TPixelFormat PixelFormat = TPixelFormat::pfTrueColor;
    std::vector<TPaletteEntry> Palette;
    int XDpi = kScreenDpi;
    int YDpi = kScreenDpi;
};

// Receives one picture. Rows arrive in order 0 .. Height-1, each in TDibGraphic's row layout
// for the format. A false result stops the reader, which then fails. The functions must not
// throw (a reader may be inside a C library that cannot unwind).
class TPictureSink {
public:
    virtual ~TPictureSink() = default;
    virtual bool Start(const TPictureInfo& Info) noexcept = 0;
    virtual bool Row(int Y, const std::uint8_t* Pixels) noexcept = 0;
    // Where the reader may decode row y in place (that row's layout), or nullptr. A row decoded
    // there is still handed to Row, with this pointer; it saves a copy of every row.
    virtual std::uint8_t* RowBuffer(int /*y*/) noexcept { return nullptr; }
};

// Each reader pulls the picture from Source, header first; it throws EInvalidGraphic (with the
// library's message) when the data is damaged, ends early, cannot be read, declares a size the
// data cannot hold or more than MaxPicturePixels(), or when the sink refuses. The sink has seen
// every row on success.
void ReadBmp(TByteSource& Source, TPictureSink& Sink);
void ReadJpeg(TByteSource& Source, TPictureSink& Sink);
void ReadPng(TByteSource& Source, TPictureSink& Sink);

// The reader for a lower-cased extension ("bmp", "jpg", "jpeg", "png"), or nullptr.
using TPictureReader = void (*)(TByteSource&, TPictureSink&);
TPictureReader FindPictureReader(const std::string& FileName);
// The reader for FileName's extension; throws EInvalidGraphic when there is none.
TPictureReader PictureReaderFor(const std::string& FileName);
// Decodes Source into the sink with Reader, then checks that the source did not change while
// it was read (EInvalidGraphic("Picture file changed while it was read")): rows read from a
// file that grew, shrank or was rewritten meanwhile may mix two pictures.
void ReadPicture(TPictureReader Reader, TByteSource& Source, TPictureSink& Sink);
