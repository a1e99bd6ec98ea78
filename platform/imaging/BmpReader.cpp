// Windows and OS/2 bitmaps: 1, 2, 4, 8, 16, 24 and 32 bits per pixel, RLE4 and RLE8, bit
// fields, bottom-up and top-down rows. The picture reaches the caller as the screen would hold
// it: true colour, or black and white for a 1-bit file; the file's resolution is not used.
// A file counts as unreadable when what it declares does not hold: sizes larger than its
// data, an unknown header, a palette beyond the file or pixels beyond the palette, RLE codes
// that leave the picture, bit fields that are not distinct runs of bits inside the pixel.
#include "Picture.h"
#include "PictureReaders.h"

#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace {

enum : std::uint32_t { biRGB = 0, biRLE8 = 1, biRLE4 = 2, biBitFields = 3, biAlphaBitFields = 6 };

[[noreturn]] void Fail(const char* what) {
    throw EInvalidGraphic(what);
}

std::uint32_t U16(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}
std::uint32_t U32(const std::uint8_t* p) {
    return U16(p) | U16(p + 2) << 16;
}

// One colour channel described by a bit mask, scaled to 0..255.
struct TChannel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    std::uint64_t Max = 0;
    explicit TChannel(std::uint32_t mask = 0) : Mask(mask) {
        if (mask) {
            Shift = std::countr_zero(mask);
            Max = (std::uint64_t(1) << std::bit_width(mask >> Shift)) - 1;
        }
    }
    std::uint8_t operator()(std::uint32_t pixel) const {
        if (!Mask)
            return 0;
        const std::uint64_t v = (pixel & Mask) >> Shift;
        return std::uint8_t((v * 255 + Max / 2) / Max);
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
bool KnownHeaderSize(std::uint32_t size) {
    switch (size) {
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
bool ValidMasks(const std::uint32_t (&masks)[3], std::uint32_t bitCount) {
    const std::uint64_t pixelBits = (std::uint64_t(1) << bitCount) - 1;
    std::uint32_t used = 0;
    for (const std::uint32_t m : masks) {
        if (m == 0 || m > pixelBits || (m & used))
            return false;
        const std::uint32_t run = m >> std::countr_zero(m);
        if (run & (run + 1))
            return false;
        used |= m;
    }
    return true;
}

THeader ParseHeader(const std::uint8_t* data, std::size_t size) {
    if (size < 26 || data[0] != 'B' || data[1] != 'M')
        Fail("Bitmap image is not valid");
    THeader h;
    h.PixelOffset = U32(data + 10);
    const std::uint32_t headerSize = U32(data + 14);
    const bool core = headerSize == 12;
    if (!KnownHeaderSize(headerSize) || std::uint64_t(14) + headerSize > size)
        Fail("Bitmap image is not valid");
    const std::uint8_t* ih = data + 14;
    std::uint32_t planes;
    std::uint32_t colorsUsed = 0;
    std::uint32_t sizeImage = 0;
    if (core) {
        h.Width = U16(ih + 4);
        h.Height = U16(ih + 6);
        planes = U16(ih + 8);
        h.BitCount = U16(ih + 10);
    } else {
        // OS/2 2.x headers may stop after 16 bytes; missing fields are zero.
        std::uint8_t full[40] = {};
        std::memcpy(full, ih, headerSize < 40 ? headerSize : 40);
        h.Width = std::int32_t(U32(full + 4));
        h.Height = std::int32_t(U32(full + 8));
        planes = U16(full + 12);
        h.BitCount = U16(full + 14);
        h.Compression = U32(full + 16);
        sizeImage = U32(full + 20);
        colorsUsed = U32(full + 32);
        // The resolution is not used, but a negative density is no resolution at all.
        if (std::int32_t(U32(full + 24)) < 0 || std::int32_t(U32(full + 28)) < 0)
            Fail("Bitmap image is not valid");
        if (headerSize == 64 && h.Compression > biRLE4)
            Fail("Unsupported bitmap compression"); // OS/2 Huffman and RLE24
    }
    if (h.Height < 0) {
        h.Height = -h.Height;
        h.TopDown = true;
    }
    if (planes != 1 || h.Width <= 0 || h.Height <= 0)
        Fail("Bitmap image is not valid");
    if (std::uint64_t(h.Width) * std::uint64_t(h.Height) > MaxPicturePixels())
        Fail("Bitmap image is too large");
    switch (h.BitCount) {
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
    std::uint64_t afterHeader = 14 + std::uint64_t(headerSize);
    if (h.Compression == biBitFields || h.Compression == biAlphaBitFields) {
        if (h.BitCount != 16 && h.BitCount != 32)
            Fail("Bitmap image is not valid");
        const std::uint8_t* masks = ih + 40;
        if (headerSize < 52) { // masks follow a short header
            const std::uint64_t n = h.Compression == biAlphaBitFields ? 16 : 12;
            if (afterHeader + 12 > size)
                Fail("Bitmap image is not valid");
            masks = data + afterHeader;
            afterHeader += n;
        }
        for (int i = 0; i < 3; ++i)
            h.Masks[i] = U32(masks + 4 * i);
        if (!ValidMasks(h.Masks, h.BitCount))
            Fail("Bitmap image is not valid");
    } else if (h.Compression == biRLE8   ? h.BitCount != 8
               : h.Compression == biRLE4 ? h.BitCount != 4
                                         : h.Compression != biRGB) {
        Fail("Unsupported bitmap compression");
    } else if (h.BitCount == 16) {
        h.Masks[0] = 0x7C00, h.Masks[1] = 0x03E0, h.Masks[2] = 0x001F;
    } else if (h.BitCount == 32) {
        h.Masks[0] = 0xFF0000, h.Masks[1] = 0xFF00, h.Masks[2] = 0xFF;
    }
    if ((h.Compression == biRLE8 || h.Compression == biRLE4) && h.TopDown)
        Fail("Bitmap image is not valid");
    const std::uint64_t entry = core ? 3 : 4;
    // The palette ends at the pixel data, or at the file end when the offset is left out.
    std::uint64_t paletteEnd = size;
    if (h.PixelOffset >= afterHeader && h.PixelOffset < paletteEnd)
        paletteEnd = h.PixelOffset;
    const std::uint64_t paletteRoom =
        paletteEnd > afterHeader ? (paletteEnd - afterHeader) / entry : 0;
    // A declared palette must be there, whatever the depth (true colour files may carry one).
    if (colorsUsed > paletteRoom)
        Fail("Bitmap image is not valid");
    if (h.BitCount <= 8) {
        const std::uint32_t maxColors = 1u << h.BitCount;
        std::uint64_t count = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
        // A full palette implied by the depth may be cut short by the pixel data; the pixels
        // must then keep to the entries that are there.
        if (count > paletteRoom)
            count = paletteRoom;
        if (count == 0)
            Fail("Bitmap image is not valid");
        h.Colors = std::uint32_t(count);
        h.Palette.assign(maxColors, TPaletteEntry{});
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint8_t* p = data + afterHeader + i * entry;
            h.Palette[i] = {p[2], p[1], p[0]};
        }
    }
    if (h.PixelOffset == 0 || h.PixelOffset >= size) {
        // Some writers leave the offset out; the pixels then follow the palette.
        h.PixelOffset = afterHeader + (h.BitCount <= 8 ? h.Palette.size() * entry : 0);
        if (h.PixelOffset >= size)
            Fail("Bitmap image is not valid");
    }
    // The declared file and pixel data sizes must be there (0 leaves a size unsaid). The last
    // row may lack its padding, as the pixel check allows.
    const bool rle = h.Compression == biRLE8 || h.Compression == biRLE4;
    const std::uint64_t rowBits = std::uint64_t(h.Width) * h.BitCount;
    const std::uint64_t slack = rle ? 0 : (rowBits + 31) / 32 * 4 - (rowBits + 7) / 8;
    if (U32(data + 2) > size + slack || sizeImage > size - h.PixelOffset + slack)
        Fail("Bitmap image is not valid");
    return h;
}

// Expands RLE4/RLE8 data into one index per pixel; pixels the data skips stay index 0. A run
// past the row end, a move past the row end or the last row, or an index beyond the palette
// makes the file unreadable; what follows the last row is not read.
void DecodeRle(const THeader& h, const std::uint8_t* p, const std::uint8_t* end,
               std::uint8_t* indices) {
    const std::int64_t w = h.Width, hgt = h.Height;
    const bool four = h.Compression == biRLE4;
    std::int64_t x = 0, y = 0; // y counts rows as stored (bottom-up)
    auto put = [&](std::uint32_t v) {
        if (v >= h.Colors)
            Fail("Bitmap image is not valid");
        if (x < w && y < hgt)
            indices[std::size_t(y * w + x)] = std::uint8_t(v);
        ++x;
    };
    while (p + 1 < end && y < hgt) {
        const std::uint32_t count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            if (x + count > w)
                Fail("Bitmap image is not valid");
            for (std::uint32_t i = 0; i < count; ++i)
                put(four ? (i & 1 ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            if (p + 1 >= end)
                Fail("Bitmap image is not valid");
            x += p[0];
            y += p[1];
            p += 2;
            if (x > w || y > hgt)
                Fail("Bitmap image is not valid");
        } else { // absolute run, padded to 16 bits
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (std::size_t(end - p) < bytes || x + value > w)
                Fail("Bitmap image is not valid");
            for (std::uint32_t i = 0; i < value; ++i)
                put(four ? (i & 1 ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i]);
            p += (bytes + 1) & ~std::size_t(1);
        }
    }
}

int Luma(const TPaletteEntry& c) {
    return 299 * c.Red + 587 * c.Green + 114 * c.Blue;
}

// The two colours of a 1-bit file become black and white: the darker one black, so the
// picture keeps its contrast whatever its colours; two equally bright colours go to the
// nearer of black and white.
void BlackWhiteMapping(const TPaletteEntry& c0, const TPaletteEntry& c1, std::uint8_t bw[2]) {
    const int l0 = Luma(c0), l1 = Luma(c1);
    if (l0 != l1) {
        bw[0] = l0 > l1 ? 1 : 0;
        bw[1] = l1 > l0 ? 1 : 0;
    } else {
        bw[0] = bw[1] = 2 * l0 > 255 * 1000 ? 1 : 0;
    }
}

} // namespace

void ReadBmp(const std::uint8_t* data, std::size_t size, TPictureSink& sink) {
    const THeader h = ParseHeader(data, size);
    const std::size_t w = std::size_t(h.Width), hgt = std::size_t(h.Height);
    const bool rle = h.Compression == biRLE8 || h.Compression == biRLE4;
    const std::uint64_t stride = (std::uint64_t(h.Width) * h.BitCount + 31) / 32 * 4;
    if (!rle && h.PixelOffset + stride * hgt > size) {
        // Writers commonly drop the last row's padding; anything shorter is damaged.
        const std::uint64_t lastRow = (std::uint64_t(h.Width) * h.BitCount + 7) / 8;
        if (h.PixelOffset + stride * (hgt - 1) + lastRow > size)
            Fail("Bitmap image is not valid");
    }
    if (rle && size - h.PixelOffset < 2)
        Fail("Bitmap image is not valid");

    TPictureInfo info;
    info.Width = int(h.Width);
    info.Height = int(h.Height);
    const bool blackWhite = h.BitCount == 1;
    info.PixelFormat = blackWhite ? TPixelFormat::pfBlackWhite : TPixelFormat::pfTrueColor;
    if (blackWhite)
        info.Palette = GreyPalette(2);
    std::uint8_t bw[2] = {0, 1};
    if (blackWhite)
        BlackWhiteMapping(h.Palette[0], h.Palette[1], bw);

    std::unique_ptr<std::uint8_t[]> indices, row;
    try {
        if (rle) {
            indices = std::make_unique<std::uint8_t[]>(w * hgt); // zeroed: skipped pixels
            DecodeRle(h, data + h.PixelOffset, data + size, indices.get());
        }
        row = std::make_unique_for_overwrite<std::uint8_t[]>(w * 3);
    } catch (const std::bad_alloc&) {
        Fail("Out of memory");
    }
    if (!sink.Start(info))
        Fail("Bitmap image is not valid");
    const TChannel red(h.Masks[0]), green(h.Masks[1]), blue(h.Masks[2]);
    for (std::size_t y = 0; y < hgt; ++y) {
        const std::size_t stored = h.TopDown ? y : hgt - 1 - y;
        std::uint8_t* room = sink.RowBuffer(int(y));
        std::uint8_t* out = room ? room : row.get();
        if (rle) {
            const std::uint8_t* in = indices.get() + stored * w;
            for (std::size_t x = 0; x < w; ++x) {
                const TPaletteEntry& c = h.Palette[in[x]];
                out[3 * x] = c.Red, out[3 * x + 1] = c.Green, out[3 * x + 2] = c.Blue;
            }
        } else {
            const std::uint8_t* in = data + h.PixelOffset + stored * stride;
            // The last row may lack its padding, never its pixels (checked above).
            switch (h.BitCount) {
            case 1:
                for (std::size_t x = 0; x < w; ++x) {
                    const unsigned index = (in[x / 8] >> (7 - x % 8)) & 1;
                    if (index >= h.Colors)
                        Fail("Bitmap image is not valid");
                    out[x] = bw[index];
                }
                break;
            case 2:
            case 4:
            case 8: {
                const unsigned bits = h.BitCount, perByte = 8 / bits, mask = (1u << bits) - 1;
                for (std::size_t x = 0; x < w; ++x) {
                    const unsigned shift = 8 - bits * (unsigned(x % perByte) + 1);
                    const unsigned index = (in[x / perByte] >> shift) & mask;
                    if (index >= h.Colors)
                        Fail("Bitmap image is not valid");
                    const TPaletteEntry& c = h.Palette[index];
                    out[3 * x] = c.Red, out[3 * x + 1] = c.Green, out[3 * x + 2] = c.Blue;
                }
                break;
            }
            case 16:
                for (std::size_t x = 0; x < w; ++x) {
                    const std::uint32_t v = U16(in + 2 * x);
                    out[3 * x] = red(v), out[3 * x + 1] = green(v), out[3 * x + 2] = blue(v);
                }
                break;
            case 24:
                for (std::size_t x = 0; x < w; ++x)
                    out[3 * x] = in[3 * x + 2], out[3 * x + 1] = in[3 * x + 1],
                            out[3 * x + 2] = in[3 * x];
                break;
            case 32:
                for (std::size_t x = 0; x < w; ++x) {
                    const std::uint32_t v = U32(in + 4 * x);
                    out[3 * x] = red(v), out[3 * x + 1] = green(v), out[3 * x + 2] = blue(v);
                }
                break;
            }
        }
        if (!sink.Row(int(y), out))
            Fail("Bitmap image is not valid");
    }
}
