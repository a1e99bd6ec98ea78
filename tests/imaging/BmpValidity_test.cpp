// The BMP reader refuses a file whose declarations do not hold, and still reads the valid
// neighbours of each fault. Every fixture is a tiny bitmap built field by field.
#include "Picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A 4 x 2 bitmap, 8 bits per pixel with four palette entries unless a case changes it.
struct TBmpFixture {
    std::uint32_t HeaderSize = 40;
    std::int32_t Width = 4, Height = 2;
    std::uint16_t BitCount = 8;
    std::uint32_t Compression = 0;
    std::int32_t XDensity = 2835, YDensity = 2835;
    std::uint32_t ColorsUsed = 4;
    // After the header: palette entries (0x00RRGGBB) or bit-field masks.
    std::vector<std::uint32_t> Table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    std::vector<std::uint8_t> Pixels = {0, 1, 2, 3, 3, 2, 1, 0};
    // Declared sizes; by default the real ones.
    std::optional<std::uint32_t> FileSize, ImageSize;

    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> info;
        auto put = [&info](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                info.push_back(std::uint8_t(v >> (8 * i)));
        };
        const std::uint32_t offset = 14 + HeaderSize + 4 * std::uint32_t(Table.size());
        const std::uint32_t total = offset + std::uint32_t(Pixels.size());
        put('B' | 'M' << 8, 2), put(FileSize.value_or(total), 4), put(0, 4), put(offset, 4);
        put(HeaderSize, 4), put(std::uint32_t(Width), 4), put(std::uint32_t(Height), 4);
        put(1, 2), put(BitCount, 2), put(Compression, 4);
        put(ImageSize.value_or(std::uint32_t(Pixels.size())), 4);
        put(std::uint32_t(XDensity), 4), put(std::uint32_t(YDensity), 4);
        put(ColorsUsed, 4), put(0, 4);
        info.resize(14 + HeaderSize, 0); // a short header is cut, a long one zero-filled
        for (const std::uint32_t v : Table)
            put(v, 4);
        info.insert(info.end(), Pixels.begin(), Pixels.end());
        return info;
    }
};

void Rle8(TBmpFixture& f, std::vector<std::uint8_t> codes) {
    f.Compression = 1;
    f.Pixels = std::move(codes);
}

void Rle4(TBmpFixture& f, std::vector<std::uint8_t> codes) {
    f.BitCount = 4;
    f.Compression = 2;
    f.Pixels = std::move(codes);
}

void BitFields16(TBmpFixture& f, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    f.BitCount = 16;
    f.Compression = 3;
    f.ColorsUsed = 0;
    f.Table = {r, g, b};
    f.Pixels.assign(2 * 8, 0x55);
}

struct TCase {
    const char* Name;
    std::function<void(TBmpFixture&)> Change;
    bool Decodes;
};

const TCase Cases[] = {
    // Valid files next to each rule's border.
    {"plain 8-bit palette", [](TBmpFixture&) {}, true},
    {"declared sizes left as zero",
     [](TBmpFixture& f) {
         f.FileSize = 0;
         f.ImageSize = 0;
     },
     true},
    {"sizes counting the padding the last row lacks",
     [](TBmpFixture& f) { // 24 bits, 3 wide: 9 bytes a row, padded to 12
         f.BitCount = 24, f.Width = 3, f.ColorsUsed = 0, f.Table.clear();
         f.Pixels.assign(12 + 9, 0x40);
         f.ImageSize = 24;
         f.FileSize = 54 + 24;
     },
     true},
    {"OS/2 header cut after its first fields",
     [](TBmpFixture& f) {
         f.HeaderSize = 16; // no palette size: the full 256 would follow, four are there
     },
     true},
    {"more palette entries than the depth uses, all in the file",
     [](TBmpFixture& f) {
         f.ColorsUsed = 300;
         f.Table.resize(300);
     },
     true},
    {"true colour carrying a palette",
     [](TBmpFixture& f) {
         f.BitCount = 24;
         f.Pixels.assign(2 * 12, 0x40);
     },
     true},
    {"RLE8 runs, absolute run and delta inside the picture",
     [](TBmpFixture& f) { Rle8(f, {2, 1, 0, 2, 1, 0, 1, 3, 0, 0, 0, 3, 0, 1, 2, 0, 1, 3, 0, 1}); },
     true},
    {"RLE8 delta to the row end, then an end of line after the last row",
     [](TBmpFixture& f) {
         Rle8(f, {2, 1, 0, 2, 2, 1, 0, 0});
     },
     true},
    {"RLE4 runs filling the rows",
     [](TBmpFixture& f) {
         Rle4(f, {4, 0x12, 0, 0, 4, 0x30, 0, 1});
     },
     true},
    {"bit fields 5-6-5", [](TBmpFixture& f) { BitFields16(f, 0xF800, 0x07E0, 0x001F); }, true},
    {"bit fields of odd widths in any order",
     [](TBmpFixture& f) { BitFields16(f, 0x0007, 0xFFC0, 0x0038); }, true},

    // The faults.
    {"file size larger than the file", [](TBmpFixture& f) { f.FileSize = 54 + 16 + 8 + 1; }, false},
    {"image size larger than the pixel data", [](TBmpFixture& f) { f.ImageSize = 9; }, false},
    {"header size between two layouts", [](TBmpFixture& f) { f.HeaderSize = 66; }, false},
    {"header size beyond the last layout", [](TBmpFixture& f) { f.HeaderSize = 200; }, false},
    {"palette size beyond the file", [](TBmpFixture& f) { f.ColorsUsed = 5; }, false},
    {"no palette entry at all",
     [](TBmpFixture& f) {
         f.ColorsUsed = 0;
         f.Table.clear();
     },
     false},
    {"pixel index beyond the palette", [](TBmpFixture& f) { f.Pixels[5] = 4; }, false},
    {"1-bit pixel of the missing second colour",
     [](TBmpFixture& f) {
         f.BitCount = 1, f.ColorsUsed = 1, f.Table = {0xFFFFFF};
         f.Pixels = {0x00, 0, 0, 0, 0x10, 0, 0, 0};
     },
     false},
    {"RLE8 index beyond the palette",
     [](TBmpFixture& f) {
         Rle8(f, {4, 1, 0, 0, 4, 7, 0, 1});
     },
     false},
    {"RLE8 run past the row end",
     [](TBmpFixture& f) {
         Rle8(f, {5, 1, 0, 0, 4, 1, 0, 1});
     },
     false},
    {"RLE8 absolute run past the row end",
     [](TBmpFixture& f) {
         Rle8(f, {2, 1, 0, 3, 1, 2, 3, 0, 0, 1});
     },
     false},
    {"RLE4 run past the row end",
     [](TBmpFixture& f) {
         Rle4(f, {5, 0x12, 0, 0, 0, 1});
     },
     false},
    {"RLE delta past the row end",
     [](TBmpFixture& f) {
         Rle8(f, {2, 1, 0, 2, 3, 0, 0, 1});
     },
     false},
    {"RLE delta past the last row",
     [](TBmpFixture& f) {
         Rle8(f, {2, 1, 0, 2, 0, 3, 0, 1});
     },
     false},
    {"bit field empty", [](TBmpFixture& f) { BitFields16(f, 0xFF00, 0x00FF, 0); }, false},
    {"bit fields overlapping", [](TBmpFixture& f) { BitFields16(f, 0xF800, 0x0FE0, 0x001F); },
     false},
    {"bit field not contiguous", [](TBmpFixture& f) { BitFields16(f, 0xF800, 0x07E0, 0x0015); },
     false},
    {"bit field outside the pixel", [](TBmpFixture& f) { BitFields16(f, 0x1F000, 0x07E0, 0x1F); },
     false},
    {"negative density", [](TBmpFixture& f) { f.YDensity = -2835; }, false},
};

} // namespace

TEST(BmpReader, DeclarationsThatDoNotHoldMakeTheFileUnreadable) {
    for (const TCase& c : Cases) {
        TBmpFixture f;
        c.Change(f);
        const std::vector<std::uint8_t> bytes = f.Bytes();
        TPicture p;
        std::string error = "(decoded)";
        try {
            p.LoadFromMemory(bytes.data(), bytes.size(), "bmp");
        } catch (const EInvalidGraphic& e) {
            error = e.what();
        }
        if (c.Decodes) {
            EXPECT_EQ(error, "(decoded)") << c.Name;
            EXPECT_EQ(p.Graphic().Width(), f.Width) << c.Name;
        } else {
            EXPECT_EQ(error, "Bitmap image is not valid") << c.Name;
            EXPECT_TRUE(p.Graphic().Empty()) << c.Name;
        }
    }
}
