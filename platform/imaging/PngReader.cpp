// PNG through libpng: 16-bit samples reduced to 8; unless the file has an sRGB chunk, more
// than 2 bits per sample are gamma-corrected for a screen gamma of 2.2 against the file's
// gamma (0.5 when it states none); alpha and transparency composited over the background
// chunk's colour or black; resolution from pHYs in pixels per metre. Palette pictures stay
// palette pictures (2, 16 or 256 colours), greys become 256 greys, the rest true colour.
//
// libpng reports errors by longjmp. The library is called only from the two step functions
// below, which hold no objects with destructors; C++ objects live in ReadPng, above them.
#include "Picture.h"
#include "PictureReaders.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <png.h>

namespace {

struct TPngJob {
    png_structp Png;
    png_infop Info;
    char Message[256];
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t Pos;
    // Filled by the header step:
    png_uint_32 Width, Height;
    int Channels; // 1 (palette index or grey) or 3
    bool Palette, Grey, Interlaced;
    png_color PaletteColors[PNG_MAX_PALETTE_LENGTH]; // as the file stores them
    int PaletteCount, PaletteDepth;
    int Passes;
    double XDpm, YDpm;   // pixels per metre, 0 when unknown
    double PaletteGamma; // exponent for the palette entries (libpng leaves them), 0 for none
};

extern "C" void PngError(png_structp png, png_const_charp message) {
    auto* job = static_cast<TPngJob*>(png_get_error_ptr(png));
    std::snprintf(job->Message, sizeof job->Message, "%s", message);
    png_longjmp(png, 1);
}

extern "C" void PngWarning(png_structp, png_const_charp message) {
    if (const TPngWarningHandler handler = PngWarningHandler()) {
        try {
            handler(message);
        } catch (...) {
            // Nothing may unwind through libpng.
        }
    }
}

extern "C" void PngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* job = static_cast<TPngJob*>(png_get_io_ptr(png));
    if (length > job->Size - job->Pos)
        png_error(png, "Read Error");
    std::memcpy(out, job->Data + job->Pos, length);
    job->Pos += length;
}

void SetMessage(TPngJob* job, const char* text) {
    std::snprintf(job->Message, sizeof job->Message, "%s", text);
}

// Header, size checks and transformations. Only plain data here (see above).
bool ReadHeaderStep(TPngJob* job) {
    if (setjmp(png_jmpbuf(job->Png)))
        return false;
    png_structp png = job->Png;
    png_infop info = job->Info;
    png_set_read_fn(png, job, PngRead);
    png_read_info(png, info);
    png_uint_32 width, height;
    int depth, colorType, interlace;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    if (std::uint64_t(width) * height > MaxPicturePixels()) {
        SetMessage(job, "PNG image is too large");
        return false;
    }
    // Deflate expands at most about 1032 times, so the rest of the file bounds the pixels.
    const std::uint64_t bitsPerPixel = std::uint64_t(depth) * png_get_channels(png, info);
    const std::uint64_t rawBytes = (std::uint64_t(width) * bitsPerPixel + 7) / 8 * height;
    if (rawBytes / 1032 > job->Size - job->Pos) {
        SetMessage(job, "PNG image data is too short for its size");
        return false;
    }
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    job->Palette = colorType == PNG_COLOR_TYPE_PALETTE && !hasTrns;
    job->Grey = (colorType & PNG_COLOR_MASK_COLOR) == 0;
    job->Interlaced = interlace != PNG_INTERLACE_NONE;
    job->PaletteDepth = depth;

    if (depth == 16)
        png_set_scale_16(png);
    if (job->Palette || (colorType == PNG_COLOR_TYPE_PALETTE && hasTrns))
        png_set_packing(png);
    if (job->Grey && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (!png_get_valid(png, info, PNG_INFO_sRGB) && depth > 2) {
        double fileGamma = 0;
        if (!png_get_gAMA(png, info, &fileGamma) || fileGamma <= 0)
            fileGamma = 0.5;
        png_set_gamma(png, 2.2, fileGamma);
        job->PaletteGamma = 1 / (fileGamma * 2.2);
    }
    if (hasAlpha || hasTrns) {
        png_color_16p fileBackground = nullptr;
        if (png_get_bKGD(png, info, &fileBackground)) {
            png_set_background(png, fileBackground, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
        } else {
            png_color_16 black{};
            png_set_expand(png);
            png_set_background(png, &black, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
        }
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_expand(png);
    }
    // Taken before libpng sets up its transformations, which gamma-correct its palette in
    // place for some depths and interlacings but not for others.
    if (job->Palette) {
        png_colorp colors = nullptr;
        job->PaletteCount = 0;
        png_get_PLTE(png, info, &colors, &job->PaletteCount);
        job->PaletteCount = std::min(job->PaletteCount, PNG_MAX_PALETTE_LENGTH);
        if (colors)
            std::memcpy(job->PaletteColors, colors,
                        sizeof(png_color) * std::size_t(job->PaletteCount));
    }
    job->Passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    job->Width = width;
    job->Height = height;
    job->Channels = png_get_channels(png, info);
    if (png_get_bit_depth(png, info) != 8 || (job->Channels != 1 && job->Channels != 3)) {
        SetMessage(job, "PNG image format is not supported");
        return false;
    }
    png_uint_32 xRes = 0, yRes = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &xRes, &yRes, &unit) && unit == PNG_RESOLUTION_METER) {
        job->XDpm = xRes;
        job->YDpm = yRes;
    }
    return true;
}

// Reads the rows, through `image` (every row, for interlaced files) or the sink's room or
// `row`, handing them to the sink top to bottom. Only plain data here (see above).
bool DecodeStep(TPngJob* job, std::uint8_t* row, std::uint8_t* image, TPictureSink* sink) {
    if (setjmp(png_jmpbuf(job->Png)))
        return false;
    const std::size_t rowBytes = std::size_t(job->Width) * std::size_t(job->Channels);
    if (image) {
        for (int pass = 0; pass < job->Passes; ++pass)
            for (png_uint_32 y = 0; y < job->Height; ++y)
                png_read_row(job->Png, image + rowBytes * y, nullptr);
        for (png_uint_32 y = 0; y < job->Height; ++y)
            if (!sink->Row(int(y), image + rowBytes * y)) {
                SetMessage(job, "PNG image is not valid");
                return false;
            }
    } else {
        for (png_uint_32 y = 0; y < job->Height; ++y) {
            std::uint8_t* room = sink->RowBuffer(int(y));
            std::uint8_t* target = room ? room : row;
            png_read_row(job->Png, target, nullptr);
            if (!sink->Row(int(y), target)) {
                SetMessage(job, "PNG image is not valid");
                return false;
            }
        }
    }
    return true;
}

struct TJobGuard {
    TPngJob* Job;
    ~TJobGuard() {
        if (Job->Png)
            png_destroy_read_struct(&Job->Png, Job->Info ? &Job->Info : nullptr, nullptr);
    }
};

int DotsPerInch(double pixelsPerMetre) {
    if (pixelsPerMetre <= 0)
        return ScreenDpi;
    const double dpi = std::nearbyint(pixelsPerMetre * 0.0254);
    return dpi < 1 ? 1 : dpi > 1e9 ? 1000000000 : int(dpi);
}

// libpng allocates (and clears) a chunk's declared length before reading it, so every
// chunk's length is checked against the bytes that are really there first.
bool ChunksFitTheData(const std::uint8_t* data, std::size_t size) {
    std::size_t pos = 8;
    while (size - pos >= 8) {
        const std::uint64_t length = std::uint64_t(data[pos]) << 24 | data[pos + 1] << 16 |
                                     data[pos + 2] << 8 | data[pos + 3];
        const bool end = std::memcmp(data + pos + 4, "IEND", 4) == 0;
        if (end)
            return true;
        if (length > 0x7FFFFFFF || length + 12 > size - pos)
            return false;
        pos += std::size_t(length) + 12;
    }
    return true; // what is left is too short for a chunk; libpng reports it if it matters
}

} // namespace

void ReadPng(const std::uint8_t* data, std::size_t size, TPictureSink& sink) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
        throw EInvalidGraphic("PNG file is not valid or corrupted");
    if (!ChunksFitTheData(data, size))
        throw EInvalidGraphic("PNG chunk is longer than the file");
    std::unique_ptr<TPngJob> job;
    try {
        job = std::make_unique<TPngJob>();
    } catch (const std::bad_alloc&) {
        throw EInvalidGraphic("Out of memory");
    }
    job->Data = data;
    job->Size = size;
    const TJobGuard guard{job.get()};
    job->Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job.get(), PngError, PngWarning);
    if (!job->Png)
        throw EInvalidGraphic("Out of memory");
    job->Info = png_create_info_struct(job->Png);
    if (!job->Info)
        throw EInvalidGraphic("Out of memory");
    if (!ReadHeaderStep(job.get()))
        throw EInvalidGraphic(job->Message);

    TPictureInfo info;
    info.Width = int(job->Width);
    info.Height = int(job->Height);
    if (job->Palette) {
        const int depth = job->PaletteDepth;
        info.PixelFormat = depth == 1   ? TPixelFormat::pfBlackWhite
                           : depth <= 4 ? TPixelFormat::pfColor16
                                        : TPixelFormat::pfColor256;
        // Indices beyond the file's palette show black.
        info.Palette.assign(std::size_t(1) << depth, TPaletteEntry{});
        // A kept palette is gamma-corrected here, as libpng corrects samples.
        auto correct = [g = job->PaletteGamma](png_byte v) {
            return g ? std::uint8_t(std::floor(255 * std::pow(v / 255.0, g) + 0.5)) : v;
        };
        for (int i = 0; i < job->PaletteCount && i < int(info.Palette.size()); ++i)
            info.Palette[std::size_t(i)] = {correct(job->PaletteColors[i].red),
                                            correct(job->PaletteColors[i].green),
                                            correct(job->PaletteColors[i].blue)};
    } else if (job->Channels == 1) {
        info.PixelFormat = TPixelFormat::pfGrey256;
        info.Palette = GreyPalette(256);
    } else {
        info.PixelFormat = TPixelFormat::pfTrueColor;
    }
    info.XDpi = DotsPerInch(job->XDpm);
    info.YDpi = DotsPerInch(job->YDpm);

    const std::size_t rowBytes = std::size_t(job->Width) * std::size_t(job->Channels);
    std::unique_ptr<std::uint8_t[]> row, image;
    try {
        if (job->Interlaced)
            image = std::make_unique<std::uint8_t[]>(rowBytes * job->Height);
        else
            row = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes);
    } catch (const std::bad_alloc&) {
        throw EInvalidGraphic("Out of memory");
    }
    if (!sink.Start(info))
        throw EInvalidGraphic("PNG image is not valid");
    if (!DecodeStep(job.get(), row.get(), image.get(), &sink))
        throw EInvalidGraphic(job->Message);
}
