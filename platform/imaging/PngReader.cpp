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
    TSourceStream* Stream;
    std::size_t Used; // bytes of the stream's buffer handed to libpng
    // The chunk framing, followed as the bytes pass: the offset of the next chunk's length and
    // type, the part of them seen so far, and whether IEND was reached.
    std::uint64_t NextChunk;
    std::uint8_t ChunkHead[8];
    std::size_t ChunkHeadSeen;
    bool ChunksEnded;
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

extern "C" void PngError(png_structp Png, png_const_charp Message) {
    auto* Job = static_cast<TPngJob*>(png_get_error_ptr(Png));
    std::snprintf(Job->Message, sizeof Job->Message, "%s", Message);
    png_longjmp(Png, 1);
}

extern "C" void PngWarning(png_structp, png_const_charp Message) {
    if (const TPngWarningHandler Handler = PngWarningHandler()) {
        try {
            Handler(Message);
        } catch (...) {
            // Nothing may unwind through libpng.
        }
    }
}

// libpng allocates (and clears) a chunk's declared length before reading it, so every
// chunk's length is checked against the bytes that are really there as its header passes on
// its way to libpng. Bytes is the data read from Offset on.
bool ChunksFitTheData(TPngJob* Job, std::uint64_t Offset, const std::uint8_t* Bytes,
                      std::size_t Count) {
    const std::uint64_t Size = Job->Stream->Size();
    const std::uint64_t End = Offset + Count;
    while (!Job->ChunksEnded && Job->NextChunk + Job->ChunkHeadSeen < End) {
        const std::uint64_t From = Job->NextChunk + Job->ChunkHeadSeen;
        if (From < Offset) {
            return true; // passed over (never, libpng reads every byte)
        }
        const std::size_t Take =
            std::size_t(std::min<std::uint64_t>(8 - Job->ChunkHeadSeen, End - From));
        std::memcpy(Job->ChunkHead + Job->ChunkHeadSeen, Bytes + (From - Offset), Take);
        Job->ChunkHeadSeen += Take;
        if (Job->ChunkHeadSeen < 8) {
            return true;
        }
        const std::uint8_t* H = Job->ChunkHead;
        const std::uint64_t Length = std::uint64_t(H[0]) << 24 | H[1] << 16 | H[2] << 8 | H[3];
        if (std::memcmp(H + 4, "IEND", 4) == 0) {
            Job->ChunksEnded = true;
            return true;
        }
        if (Length > 0x7FFFFFFF || Job->NextChunk + Length + 12 > Size) {
            return false;
        }
        Job->NextChunk += Length + 12;
        Job->ChunkHeadSeen = 0;
    }
    return true;
}

extern "C" void PngRead(png_structp Png, png_bytep Out, png_size_t Length) {
    auto* Job = static_cast<TPngJob*>(png_get_io_ptr(Png));
    TSourceStream& Stream = *Job->Stream;
    while (Length > 0) {
        if (Job->Used == Stream.Count()) {
            if (!Stream.Fill()) {
                png_error(Png, "Cannot read the PNG file");
            }
            Job->Used = 0;
            if (Stream.Count() == 0) {
                png_error(Png, "Read Error");
            }
        }
        const std::size_t Take = std::min(Length, Stream.Count() - Job->Used);
        const std::uint64_t Offset = Stream.Position() - Stream.Count() + Job->Used;
        std::memcpy(Out, Stream.Data() + Job->Used, Take);
        if (!ChunksFitTheData(Job, Offset, Out, Take)) {
            png_error(Png, "PNG chunk is longer than the file");
        }
        Job->Used += Take;
        Out += Take;
        Length -= Take;
    }
}

// The bytes after those libpng has taken.
std::uint64_t BytesLeft(const TPngJob* Job) {
    return Job->Stream->Left() + (Job->Stream->Count() - Job->Used);
}

void SetMessage(TPngJob* Job, const char* Text) {
    std::snprintf(Job->Message, sizeof Job->Message, "%s", Text);
}

// Header, size checks and transformations. Only plain data here (see above).
bool ReadHeaderStep(TPngJob* Job) {
    if (setjmp(png_jmpbuf(Job->Png))) {
        return false;
    }
    png_structp Png = Job->Png;
    png_infop Info = Job->Info;
    png_set_read_fn(Png, Job, PngRead);
    png_read_info(Png, Info);
    png_uint_32 Width, Height;
    int Depth, ColorType, Interlace;
    png_get_IHDR(Png, Info, &Width, &Height, &Depth, &ColorType, &Interlace, nullptr, nullptr);
    if (std::uint64_t(Width) * Height > MaxPicturePixels()) {
        SetMessage(Job, "PNG image is too large");
        return false;
    }
    // Deflate expands at most about 1032 times, so the rest of the file bounds the pixels.
    const std::uint64_t BitsPerPixel = std::uint64_t(Depth) * png_get_channels(Png, Info);
    const std::uint64_t RawBytes = (std::uint64_t(Width) * BitsPerPixel + 7) / 8 * Height;
    if (RawBytes / 1032 > BytesLeft(Job)) {
        SetMessage(Job, "PNG image data is too short for its size");
        return false;
    }
    const bool HasAlpha = (ColorType & PNG_COLOR_MASK_ALPHA) != 0;
    const bool HasTrns = png_get_valid(Png, Info, PNG_INFO_tRNS) != 0;
    Job->Palette = ColorType == PNG_COLOR_TYPE_PALETTE && !HasTrns;
    Job->Grey = (ColorType & PNG_COLOR_MASK_COLOR) == 0;
    Job->Interlaced = Interlace != PNG_INTERLACE_NONE;
    Job->PaletteDepth = Depth;

    if (Depth == 16) {
        png_set_scale_16(Png);
    }
    if (Job->Palette || (ColorType == PNG_COLOR_TYPE_PALETTE && HasTrns)) {
        png_set_packing(Png);
    }
    if (Job->Grey && Depth < 8) {
        png_set_expand_gray_1_2_4_to_8(Png);
    }
    if (!png_get_valid(Png, Info, PNG_INFO_sRGB) && Depth > 2) {
        double FileGamma = 0;
        if (!png_get_gAMA(Png, Info, &FileGamma) || FileGamma <= 0) {
            FileGamma = 0.5;
        }
        png_set_gamma(Png, 2.2, FileGamma);
        Job->PaletteGamma = 1 / (FileGamma * 2.2);
    }
    if (HasAlpha || HasTrns) {
        png_color_16p FileBackground = nullptr;
        if (png_get_bKGD(Png, Info, &FileBackground)) {
            png_set_background(Png, FileBackground, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
        } else {
            png_color_16 Black{};
            png_set_expand(Png);
            png_set_background(Png, &Black, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
        }
        if (ColorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_expand(Png);
        }
    }
    // Taken before libpng sets up its transformations, which gamma-correct its palette in
    // place for some depths and interlacings but not for others.
    if (Job->Palette) {
        png_colorp Colors = nullptr;
        Job->PaletteCount = 0;
        png_get_PLTE(Png, Info, &Colors, &Job->PaletteCount);
        Job->PaletteCount = std::min(Job->PaletteCount, PNG_MAX_PALETTE_LENGTH);
        if (Colors) {
            std::memcpy(Job->PaletteColors, Colors,
                        sizeof(png_color) * std::size_t(Job->PaletteCount));
        }
    }
    Job->Passes = png_set_interlace_handling(Png);
    png_read_update_info(Png, Info);

    Job->Width = Width;
    Job->Height = Height;
    Job->Channels = png_get_channels(Png, Info);
    if (png_get_bit_depth(Png, Info) != 8 || (Job->Channels != 1 && Job->Channels != 3)) {
        SetMessage(Job, "PNG image format is not supported");
        return false;
    }
    png_uint_32 XRes = 0, YRes = 0;
    int Unit = 0;
    if (png_get_pHYs(Png, Info, &XRes, &YRes, &Unit) && Unit == PNG_RESOLUTION_METER) {
        Job->XDpm = XRes;
        Job->YDpm = YRes;
    }
    return true;
}

// Reads the rows, through `image` (every row, for interlaced files) or the sink's room or
// `row`, handing them to the sink top to bottom. Only plain data here (see above).
bool DecodeStep(TPngJob* Job, std::uint8_t* Row, std::uint8_t* Image, TPictureSink* Sink) {
    if (setjmp(png_jmpbuf(Job->Png))) {
        return false;
    }
    const std::size_t RowBytes = std::size_t(Job->Width) * std::size_t(Job->Channels);
    if (Image) {
        for (int Pass = 0; Pass < Job->Passes; ++Pass) {
            for (png_uint_32 Y = 0; Y < Job->Height; ++Y) {
                png_read_row(Job->Png, Image + RowBytes * Y, nullptr);
            }
        }
        for (png_uint_32 Y = 0; Y < Job->Height; ++Y) {
            if (!Sink->Row(int(Y), Image + RowBytes * Y)) {
                SetMessage(Job, "PNG image is not valid");
                return false;
            }
        }
    } else {
        for (png_uint_32 Y = 0; Y < Job->Height; ++Y) {
            std::uint8_t* Room = Sink->RowBuffer(int(Y));
            std::uint8_t* Target = Room ? Room : Row;
            png_read_row(Job->Png, Target, nullptr);
            if (!Sink->Row(int(Y), Target)) {
                SetMessage(Job, "PNG image is not valid");
                return false;
            }
        }
    }
    return true;
}

struct TJobGuard {
    TPngJob* Job;
    ~TJobGuard() {
        if (Job->Png) {
            png_destroy_read_struct(&Job->Png, Job->Info ? &Job->Info : nullptr, nullptr);
        }
    }
};

int DotsPerInch(double PixelsPerMetre) {
    if (PixelsPerMetre <= 0) {
        return kScreenDpi;
    }
    const double Dpi = std::nearbyint(PixelsPerMetre * 0.0254);
    return Dpi < 1 ? 1 : Dpi > 1e9 ? 1000000000 : int(Dpi);
}

} // namespace

void ReadPng(TByteSource& Source, TPictureSink& Sink) {
    png_byte Signature[8];
    if (!Source.Read(0, Signature, 8) || png_sig_cmp(Signature, 0, 8) != 0) {
        throw EInvalidGraphic("PNG file is not valid or corrupted");
    }
    std::unique_ptr<TPngJob> Job;
    std::unique_ptr<TSourceStream> Stream;
    try {
        Job = std::make_unique<TPngJob>();
        Stream = std::make_unique<TSourceStream>(Source);
    } catch (const std::bad_alloc&) {
        throw EInvalidGraphic("Out of memory");
    }
    Job->Stream = Stream.get();
    Job->NextChunk = 8; // after the signature
    const TJobGuard Guard{Job.get()};
    Job->Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, Job.get(), PngError, PngWarning);
    if (!Job->Png) {
        throw EInvalidGraphic("Out of memory");
    }
    Job->Info = png_create_info_struct(Job->Png);
    if (!Job->Info) {
        throw EInvalidGraphic("Out of memory");
    }
    if (!ReadHeaderStep(Job.get())) {
        throw EInvalidGraphic(Job->Message);
    }

    TPictureInfo Info;
    Info.Width = int(Job->Width);
    Info.Height = int(Job->Height);
    if (Job->Palette) {
        const int Depth = Job->PaletteDepth;
        Info.PixelFormat = Depth == 1   ? TPixelFormat::pfBlackWhite
                           : Depth <= 4 ? TPixelFormat::pfColor16
                                        : TPixelFormat::pfColor256;
        // Indices beyond the file's palette show black.
        Info.Palette.assign(std::size_t(1) << Depth, TPaletteEntry{});
        // A kept palette is gamma-corrected here, as libpng corrects samples.
        auto Correct = [G = Job->PaletteGamma](png_byte V) {
            return G ? std::uint8_t(std::floor(255 * std::pow(V / 255.0, G) + 0.5)) : V;
        };
        for (int I = 0; I < Job->PaletteCount && I < int(Info.Palette.size()); ++I) {
            Info.Palette[std::size_t(I)] = {Correct(Job->PaletteColors[I].red),
                                            Correct(Job->PaletteColors[I].green),
                                            Correct(Job->PaletteColors[I].blue)};
        }
    } else if (Job->Channels == 1) {
        Info.PixelFormat = TPixelFormat::pfGrey256;
        Info.Palette = GreyPalette(256);
    } else {
        Info.PixelFormat = TPixelFormat::pfTrueColor;
    }
    Info.XDpi = DotsPerInch(Job->XDpm);
    Info.YDpi = DotsPerInch(Job->YDpm);

    const std::size_t RowBytes = std::size_t(Job->Width) * std::size_t(Job->Channels);
    std::unique_ptr<std::uint8_t[]> Row, Image;
    try {
        if (Job->Interlaced) {
            Image = std::make_unique<std::uint8_t[]>(RowBytes * Job->Height);
        } else {
            Row = std::make_unique_for_overwrite<std::uint8_t[]>(RowBytes);
        }
    } catch (const std::bad_alloc&) {
        throw EInvalidGraphic("Out of memory");
    }
    if (!Sink.Start(Info)) {
        throw EInvalidGraphic("PNG image is not valid");
    }
    if (!DecodeStep(Job.get(), Row.get(), Image.get(), &Sink)) {
        throw EInvalidGraphic(Job->Message);
    }
}
