// Windows and OS/2 bitmaps: 1, 2, 4, 8, 16, 24 and 32 bits per pixel, RLE4 and RLE8, bit
// fields, bottom-up and top-down rows. The picture reaches the caller as the screen would hold
// it: true colour, or black and white for a 1-bit file; the file's resolution is not used.
// A file counts as unreadable when what it declares does not hold: sizes larger than its
// data, an unknown header, a palette beyond the file or pixels beyond the palette, RLE codes
// that leave the picture, bit fields that are not distinct runs of bits inside the pixel.
#include "Picture.h"
#include "PictureReaders.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace {

enum : std::uint32_t { biRGB = 0, biRLE8 = 1, biRLE4 = 2, biBitFields = 3, biAlphaBitFields = 6 };

[[noreturn]] void Fail(const char* What) {
    throw EInvalidGraphic(What);
}

std::uint32_t U16(const std::uint8_t* P) {
    return std::uint32_t(P[0]) | std::uint32_t(P[1]) << 8;
}
std::uint32_t U32(const std::uint8_t* P) {
    return U16(P) | U16(P + 2) << 16;
}

// One colour channel described by a bit mask, scaled to 0..255.
struct TChannel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    std::uint64_t Max = 0;
    explicit TChannel(std::uint32_t ChannelMask = 0) : Mask(ChannelMask) {
        if (ChannelMask) {
            Shift = std::countr_zero(ChannelMask);
            Max = (std::uint64_t(1) << std::bit_width(ChannelMask >> Shift)) - 1;
        }
    }
    std::uint8_t operator()(std::uint32_t Pixel) const {
        if (!Mask) {
            return 0;
        }
        const std::uint64_t V = (Pixel & Mask) >> Shift;
        return std::uint8_t((V * 255 + Max / 2) / Max);
    }
};

struct THeader {
    std::int64_t Width = 0;
    std::int64_t Height = 0; // positive; TopDown tells the row order
    bool TopDown = false;
    std::uint32_t BitCount = 0;
    std::uint32_t Compression = biRGB;
    std::uint32_t Masks[3] = {0, 0, 0};
    std::vector<TPaletteEntry> Palette; // 2^BitCount entries, the first Colors from the file
    std::uint32_t Colors = 0;           // palette entries the file holds
    std::uint64_t PixelOffset = 0;
};

// The layouts a header can have: OS/2 1.x (12), OS/2 2.x cut after any of its fields (16 to
// 64; Windows' 40, 52 and 56 are among them), Windows V4 (108) and V5 (124).
bool KnownHeaderSize(std::uint32_t Size) {
    switch (Size) {
    case 12:
    case 16:
    case 20:
    case 24:
    case 28:
    case 32:
    case 36:
    case 40:
    case 42:
    case 44:
    case 46:
    case 48:
    case 52:
    case 56:
    case 60:
    case 64:
    case 108:
    case 124:
        return true;
    default:
        return false;
    }
}

// Each colour's mask a single run of bits inside the pixel, none empty, no two sharing a bit.
bool ValidMasks(const std::uint32_t (&Masks)[3], std::uint32_t BitCount) {
    const std::uint64_t PixelBits = (std::uint64_t(1) << BitCount) - 1;
    std::uint32_t Used = 0;
    for (const std::uint32_t M : Masks) {
        if (M == 0 || M > PixelBits || (M & Used)) {
            return false;
        }
        const std::uint32_t Run = M >> std::countr_zero(M);
        if (Run & (Run + 1)) {
            return false;
        }
        Used |= M;
    }
    return true;
}

// The most a header can need: the file header, the largest info header, bit fields after a
// short one and a palette of 256 entries.
constexpr std::size_t kMaxHeadBytes = 14 + 124 + 16 + 256 * 4;

// Data holds the first bytes of the file, all of them or kMaxHeadBytes; Size is the file's.
THeader ParseHeader(const std::uint8_t* Data, std::uint64_t Size) {
    if (Size < 26 || Data[0] != 'B' || Data[1] != 'M') {
        Fail("Bitmap image is not valid");
    }
    THeader H;
    H.PixelOffset = U32(Data + 10);
    const std::uint32_t HeaderSize = U32(Data + 14);
    const bool Core = HeaderSize == 12;
    if (!KnownHeaderSize(HeaderSize) || std::uint64_t(14) + HeaderSize > Size) {
        Fail("Bitmap image is not valid");
    }
    const std::uint8_t* Ih = Data + 14;
    std::uint32_t Planes;
    std::uint32_t ColorsUsed = 0;
    std::uint32_t SizeImage = 0;
    if (Core) {
        H.Width = U16(Ih + 4);
        H.Height = U16(Ih + 6);
        Planes = U16(Ih + 8);
        H.BitCount = U16(Ih + 10);
    } else {
        // OS/2 2.x headers may stop after 16 bytes; missing fields are zero.
        std::uint8_t Full[40] = {};
        std::memcpy(Full, Ih, HeaderSize < 40 ? HeaderSize : 40);
        H.Width = std::int32_t(U32(Full + 4));
        H.Height = std::int32_t(U32(Full + 8));
        Planes = U16(Full + 12);
        H.BitCount = U16(Full + 14);
        H.Compression = U32(Full + 16);
        SizeImage = U32(Full + 20);
        ColorsUsed = U32(Full + 32);
        // The resolution is not used, but a negative density is no resolution at all.
        if (std::int32_t(U32(Full + 24)) < 0 || std::int32_t(U32(Full + 28)) < 0) {
            Fail("Bitmap image is not valid");
        }
        if (HeaderSize == 64 && H.Compression > biRLE4) {
            Fail("Unsupported bitmap compression"); // OS/2 Huffman and RLE24
        }
    }
    if (H.Height < 0) {
        H.Height = -H.Height;
        H.TopDown = true;
    }
    if (Planes != 1 || H.Width <= 0 || H.Height <= 0) {
        Fail("Bitmap image is not valid");
    }
    if (std::uint64_t(H.Width) * std::uint64_t(H.Height) > MaxPicturePixels()) {
        Fail("Bitmap image is too large");
    }
    switch (H.BitCount) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        Fail("Unsupported bitmap pixel format");
    }
    std::uint64_t AfterHeader = 14 + std::uint64_t(HeaderSize);
    if (H.Compression == biBitFields || H.Compression == biAlphaBitFields) {
        if (H.BitCount != 16 && H.BitCount != 32) {
            Fail("Bitmap image is not valid");
        }
        const std::uint8_t* Masks = Ih + 40;
        if (HeaderSize < 52) { // masks follow a short header
            const std::uint64_t N = H.Compression == biAlphaBitFields ? 16 : 12;
            if (AfterHeader + 12 > Size) {
                Fail("Bitmap image is not valid");
            }
            Masks = Data + AfterHeader;
            AfterHeader += N;
        }
        for (int I = 0; I < 3; ++I) {
            H.Masks[I] = U32(Masks + 4 * I);
        }
        if (!ValidMasks(H.Masks, H.BitCount)) {
            Fail("Bitmap image is not valid");
        }
    } else if (H.Compression == biRLE8   ? H.BitCount != 8
               : H.Compression == biRLE4 ? H.BitCount != 4
                                         : H.Compression != biRGB) {
        Fail("Unsupported bitmap compression");
    } else if (H.BitCount == 16) {
        H.Masks[0] = 0x7C00, H.Masks[1] = 0x03E0, H.Masks[2] = 0x001F;
    } else if (H.BitCount == 32) {
        H.Masks[0] = 0xFF0000, H.Masks[1] = 0xFF00, H.Masks[2] = 0xFF;
    }
    if ((H.Compression == biRLE8 || H.Compression == biRLE4) && H.TopDown) {
        Fail("Bitmap image is not valid");
    }
    const std::uint64_t Entry = Core ? 3 : 4;
    // The palette ends at the pixel data, or at the file end when the offset is left out.
    std::uint64_t PaletteEnd = Size;
    if (H.PixelOffset >= AfterHeader && H.PixelOffset < PaletteEnd) {
        PaletteEnd = H.PixelOffset;
    }
    const std::uint64_t PaletteRoom =
        PaletteEnd > AfterHeader ? (PaletteEnd - AfterHeader) / Entry : 0;
    // A declared palette must be there, whatever the depth (true colour files may carry one).
    if (ColorsUsed > PaletteRoom) {
        Fail("Bitmap image is not valid");
    }
    if (H.BitCount <= 8) {
        const std::uint32_t MaxColors = 1u << H.BitCount;
        std::uint64_t Count = ColorsUsed == 0 || ColorsUsed > MaxColors ? MaxColors : ColorsUsed;
        // A full palette implied by the depth may be cut short by the pixel data; the pixels
        // must then keep to the entries that are there.
        if (Count > PaletteRoom) {
            Count = PaletteRoom;
        }
        if (Count == 0) {
            Fail("Bitmap image is not valid");
        }
        H.Colors = std::uint32_t(Count);
        H.Palette.assign(MaxColors, TPaletteEntry{});
        for (std::uint64_t I = 0; I < Count; ++I) {
            const std::uint8_t* P = Data + AfterHeader + I * Entry;
            H.Palette[I] = {P[2], P[1], P[0]};
        }
    }
    if (H.PixelOffset == 0 || H.PixelOffset >= Size) {
        // Some writers leave the offset out; the pixels then follow the palette.
        H.PixelOffset = AfterHeader + (H.BitCount <= 8 ? H.Palette.size() * Entry : 0);
        if (H.PixelOffset >= Size) {
            Fail("Bitmap image is not valid");
        }
    }
    // The declared file and pixel data sizes must be there (0 leaves a size unsaid). The last
    // row may lack its padding, as the pixel check allows.
    const bool Rle = H.Compression == biRLE8 || H.Compression == biRLE4;
    const std::uint64_t RowBits = std::uint64_t(H.Width) * H.BitCount;
    const std::uint64_t Slack = Rle ? 0 : (RowBits + 31) / 32 * 4 - (RowBits + 7) / 8;
    if (U32(Data + 2) > Size + Slack || SizeImage > Size - H.PixelOffset + Slack) {
        Fail("Bitmap image is not valid");
    }
    return H;
}

// Expands RLE4/RLE8 data into one index per pixel; pixels the data skips stay index 0. A run
// past the row end, a move past the row end or the last row, or an index beyond the palette
// makes the file unreadable; what follows the last row is not read.
void DecodeRle(const THeader& H, const std::uint8_t* P, const std::uint8_t* End,
               std::uint8_t* Indices) {
    const std::int64_t W = H.Width, Hgt = H.Height;
    const bool Four = H.Compression == biRLE4;
    std::int64_t X = 0, Y = 0; // y counts rows as stored (bottom-up)
    auto Put = [&](std::uint32_t V) {
        if (V >= H.Colors) {
            Fail("Bitmap image is not valid");
        }
        if (X < W && Y < Hgt) {
            Indices[std::size_t(Y * W + X)] = std::uint8_t(V);
        }
        ++X;
    };
    while (P + 1 < End && Y < Hgt) {
        const std::uint32_t Count = P[0], Value = P[1];
        P += 2;
        if (Count > 0) {
            if (X + Count > W) {
                Fail("Bitmap image is not valid");
            }
            for (std::uint32_t I = 0; I < Count; ++I) {
                Put(Four ? (I & 1 ? Value & 15 : Value >> 4) : Value);
            }
            continue;
        }
        if (Value == 0) { // end of line
            X = 0;
            ++Y;
        } else if (Value == 1) { // end of bitmap
            break;
        } else if (Value == 2) { // delta
            if (P + 1 >= End) {
                Fail("Bitmap image is not valid");
            }
            X += P[0];
            Y += P[1];
            P += 2;
            if (X > W || Y > Hgt) {
                Fail("Bitmap image is not valid");
            }
        } else { // absolute run, padded to 16 bits
            const std::size_t Bytes = Four ? (Value + 1) / 2 : Value;
            if (std::size_t(End - P) < Bytes || X + Value > W) {
                Fail("Bitmap image is not valid");
            }
            for (std::uint32_t I = 0; I < Value; ++I) {
                Put(Four ? (I & 1 ? P[I / 2] & 15 : P[I / 2] >> 4) : P[I]);
            }
            P += (Bytes + 1) & ~std::size_t(1);
        }
    }
}

int Luma(const TPaletteEntry& C) {
    return 299 * C.Red + 587 * C.Green + 114 * C.Blue;
}

// The two colours of a 1-bit file become black and white: the darker one black, so the
// picture keeps its contrast whatever its colours; two equally bright colours go to the
// nearer of black and white.
void BlackWhiteMapping(const TPaletteEntry& C0, const TPaletteEntry& C1, std::uint8_t Bw[2]) {
    const int L0 = Luma(C0), L1 = Luma(C1);
    if (L0 != L1) {
        Bw[0] = L0 > L1 ? 1 : 0;
        Bw[1] = L1 > L0 ? 1 : 0;
    } else {
        Bw[0] = Bw[1] = 2 * L0 > 255 * 1000 ? 1 : 0;
    }
}

} // namespace

void ReadBmp(TByteSource& Source, TPictureSink& Sink) {
    const std::uint64_t Size = Source.Size();
    std::uint8_t Head[kMaxHeadBytes];
    const std::size_t HeadBytes = std::size_t(std::min<std::uint64_t>(Size, kMaxHeadBytes));
    if (!Source.Read(0, Head, HeadBytes)) {
        Fail("Cannot read the bitmap file");
    }
    const THeader H = ParseHeader(Head, Size);
    const std::size_t W = std::size_t(H.Width), Hgt = std::size_t(H.Height);
    const bool Rle = H.Compression == biRLE8 || H.Compression == biRLE4;
    const std::uint64_t Stride = (std::uint64_t(H.Width) * H.BitCount + 31) / 32 * 4;
    if (!Rle && H.PixelOffset + Stride * Hgt > Size) {
        // Writers commonly drop the last row's padding; anything shorter is damaged.
        const std::uint64_t LastRow = (std::uint64_t(H.Width) * H.BitCount + 7) / 8;
        if (H.PixelOffset + Stride * (Hgt - 1) + LastRow > Size) {
            Fail("Bitmap image is not valid");
        }
    }
    if (Rle && Size - H.PixelOffset < 2) {
        Fail("Bitmap image is not valid");
    }

    TPictureInfo Info;
    Info.Width = int(H.Width);
    Info.Height = int(H.Height);
    const bool BlackWhite = H.BitCount == 1;
    Info.PixelFormat = BlackWhite ? TPixelFormat::pfBlackWhite : TPixelFormat::pfTrueColor;
    if (BlackWhite) {
        Info.Palette = GreyPalette(2);
    }
    std::uint8_t Bw[2] = {0, 1};
    if (BlackWhite) {
        BlackWhiteMapping(H.Palette[0], H.Palette[1], Bw);
    }

    std::unique_ptr<std::uint8_t[]> Indices, Row, Stored;
    try {
        if (Rle) {
            // The codes are read whole: they fill the picture in stored (bottom-up) order.
            const std::size_t Bytes = std::size_t(Size - H.PixelOffset);
            const auto Codes = std::make_unique_for_overwrite<std::uint8_t[]>(Bytes);
            if (!Source.Read(H.PixelOffset, Codes.get(), Bytes)) {
                Fail("Cannot read the bitmap file");
            }
            Indices = std::make_unique<std::uint8_t[]>(W * Hgt); // zeroed: skipped pixels
            DecodeRle(H, Codes.get(), Codes.get() + Bytes, Indices.get());
        } else {
            Stored = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(Stride));
        }
        Row = std::make_unique_for_overwrite<std::uint8_t[]>(W * 3);
    } catch (const std::bad_alloc&) {
        Fail("Out of memory");
    }
    if (!Sink.Start(Info)) {
        Fail("Bitmap image is not valid");
    }
    const TChannel Red(H.Masks[0]), Green(H.Masks[1]), Blue(H.Masks[2]);
    for (std::size_t Y = 0; Y < Hgt; ++Y) {
        const std::size_t StoredRow = H.TopDown ? Y : Hgt - 1 - Y;
        std::uint8_t* Room = Sink.RowBuffer(int(Y));
        std::uint8_t* Out = Room ? Room : Row.get();
        if (Rle) {
            const std::uint8_t* In = Indices.get() + StoredRow * W;
            for (std::size_t X = 0; X < W; ++X) {
                const TPaletteEntry& C = H.Palette[In[X]];
                Out[3 * X] = C.Red, Out[3 * X + 1] = C.Green, Out[3 * X + 2] = C.Blue;
            }
        } else {
            // The last row may lack its padding, never its pixels (checked above).
            const std::uint64_t At = H.PixelOffset + StoredRow * Stride;
            if (!Source.Read(At, Stored.get(), std::size_t(std::min(Stride, Size - At)))) {
                Fail("Cannot read the bitmap file");
            }
            const std::uint8_t* In = Stored.get();
            switch (H.BitCount) {
            case 1:
                for (std::size_t X = 0; X < W; ++X) {
                    const unsigned Index = (In[X / 8] >> (7 - X % 8)) & 1;
                    if (Index >= H.Colors) {
                        Fail("Bitmap image is not valid");
                    }
                    Out[X] = Bw[Index];
                }
                break;
            case 2:
            case 4:
            case 8: {
                const unsigned Bits = H.BitCount, PerByte = 8 / Bits,
                               ChannelMask = (1u << Bits) - 1;
                for (std::size_t X = 0; X < W; ++X) {
                    const unsigned Shift = 8 - Bits * (unsigned(X % PerByte) + 1);
                    const unsigned Index = (In[X / PerByte] >> Shift) & ChannelMask;
                    if (Index >= H.Colors) {
                        Fail("Bitmap image is not valid");
                    }
                    const TPaletteEntry& C = H.Palette[Index];
                    Out[3 * X] = C.Red, Out[3 * X + 1] = C.Green, Out[3 * X + 2] = C.Blue;
                }
                break;
            }
            case 16:
                for (std::size_t X = 0; X < W; ++X) {
                    const std::uint32_t V = U16(In + 2 * X);
                    Out[3 * X] = Red(V), Out[3 * X + 1] = Green(V), Out[3 * X + 2] = Blue(V);
                }
                break;
            case 24:
                for (std::size_t X = 0; X < W; ++X) {
                    Out[3 * X] = In[3 * X + 2], Out[3 * X + 1] = In[3 * X + 1],
                            Out[3 * X + 2] = In[3 * X];
                }
                break;
            case 32:
                for (std::size_t X = 0; X < W; ++X) {
                    const std::uint32_t V = U32(In + 4 * X);
                    Out[3 * X] = Red(V), Out[3 * X + 1] = Green(V), Out[3 * X + 2] = Blue(V);
                }
                break;
            }
        }
        if (!Sink.Row(int(Y), Out)) {
            Fail("Bitmap image is not valid");
        }
    }
}
