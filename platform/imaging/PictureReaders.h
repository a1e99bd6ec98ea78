// The picture readers, each delivering a header and then the rows, top to bottom, to a sink.
// TPicture gathers the rows into a TDibGraphic; the thumbnail maker can resample them as they
// arrive instead, with the same result.
#pragma once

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

// Each reader decodes `size` bytes; it throws EInvalidGraphic (with the library's message)
// when the data is damaged, declares a size the data cannot hold or more than
// MaxPicturePixels(), or when the sink refuses. The sink has seen every row on success.
void ReadBmp(const std::uint8_t* Data, std::size_t Size, TPictureSink& Sink);
void ReadJpeg(const std::uint8_t* Data, std::size_t Size, TPictureSink& Sink);
void ReadPng(const std::uint8_t* Data, std::size_t Size, TPictureSink& Sink);

// The reader for a lower-cased extension ("bmp", "jpg", "jpeg", "png"), or nullptr.
using TPictureReader = void (*)(const std::uint8_t*, std::size_t, TPictureSink&);
TPictureReader FindPictureReader(const std::string& FileName);
// Decodes the file into the sink with the reader for its extension. Throws EInvalidGraphic
// when there is none (before the file is opened), and as TPictureFile and the reader do.
void ReadPictureFile(const std::string& FileName, TPictureSink& Sink);

// The bytes of a picture file, mapped into memory for as long as the object lives; pages are
// read as they are touched. Throws EInvalidGraphic("Cannot open file <name>") when it cannot
// be opened or is no regular file (a FIFO, device or socket, or a link to one), without ever
// waiting on it. The first one sets the process's allocator to keep freed memory for reuse by
// the next picture (glibc: no separate mappings for large blocks, a high trim threshold).
class TPictureFile {
public:
    explicit TPictureFile(const std::string& FileName);
    ~TPictureFile();
    TPictureFile(const TPictureFile&) = delete;
    TPictureFile& operator=(const TPictureFile&) = delete;

    const std::uint8_t* Data() const { return FData; }
    std::size_t Size() const { return FSize; }

private:
    const std::uint8_t* FData = nullptr;
    std::size_t FSize = 0;
    bool FMapped = false;
    std::vector<std::uint8_t> FCopy; // files that cannot be mapped
};
