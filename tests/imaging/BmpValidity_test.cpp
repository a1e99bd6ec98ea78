// The BMP reader refuses a file whose declarations do not hold, and still reads the valid
// neighbours of each fault. Every fixture is a tiny bitmap built field by field.
#include "WholePicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A 4 x 2 bitmap, 8 bits per pixel with four palette entries unless a case changes it.
struct TBmpFixture {
    // Bytes() pads or cuts the info header to this many bytes, so any value but 40 changes which
    // fields the reader finds.
    std::uint32_t HeaderSize = 40;
    std::int32_t Width = 4, Height = 2;
    std::uint16_t BitCount = 8;
    std::uint32_t Compression = 0;
    std::int32_t XDensity = 2835, YDensity = 2835;
    std::uint32_t ColorsUsed = 4;
    // After the header: palette entries (0x00RRGGBB) or bit-field masks.
    std::vector<std::uint32_t> Table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // Two rows of four 8-bit indexes; each row is already 4 bytes long, so no row padding is
    // needed.
    std::vector<std::uint8_t> Pixels = {0, 1, 2, 3, 3, 2, 1, 0};
    // Declared sizes; by default the real ones.
    std::optional<std::uint32_t> FileSize, ImageSize;

    // Writes the 14-byte file header, then the 40 bytes of info-header fields, then the table and
    // the pixels, all little-endian. With the defaults the offset is 14 + 40 + 4 * 4 = 70 and the
    // total is 70 + 8 = 78.
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> Info;
        // Appends the low Bytes bytes of V, lowest first.
        auto Put = [&Info](std::uint32_t V, int Bytes) {
            for (int I = 0; I < Bytes; ++I) {
                Info.push_back(std::uint8_t(V >> (8 * I)));
            }
        };
        const std::uint32_t Offset = 14 + HeaderSize + 4 * std::uint32_t(Table.size());
        const std::uint32_t Total = Offset + std::uint32_t(Pixels.size());
        // 'B' | 'M' << 8 written low byte first puts "BM" at the start of the file.
        Put('B' | 'M' << 8, 2), Put(FileSize.value_or(Total), 4), Put(0, 4), Put(Offset, 4);
        Put(HeaderSize, 4), Put(std::uint32_t(Width), 4), Put(std::uint32_t(Height), 4);
        // 1 is the plane count.
        Put(1, 2), Put(BitCount, 2), Put(Compression, 4);
        Put(ImageSize.value_or(std::uint32_t(Pixels.size())), 4);
        Put(std::uint32_t(XDensity), 4), Put(std::uint32_t(YDensity), 4);
        Put(ColorsUsed, 4), Put(0, 4);
        // A 16-byte header keeps only size, width, height, planes and bit count (4 + 4 + 4 + 2 + 2
        // bytes).
        Info.resize(14 + HeaderSize, 0); // a short header is cut, a long one zero-filled
        for (const std::uint32_t V : Table) {
            Put(V, 4);
        }
        Info.insert(Info.end(), Pixels.begin(), Pixels.end());
        return Info;
    }
};

// Only the compression and the bytes change; the 8-bit depth and the four-entry palette stay, and
// ImageSize defaults to the code length.
void Rle8(TBmpFixture& F, std::vector<std::uint8_t> Codes) {
    F.Compression = 1;
    F.Pixels = std::move(Codes);
}

// Four bits per pixel with RLE4 compression; the four palette entries remain.
void Rle4(TBmpFixture& F, std::vector<std::uint8_t> Codes) {
    F.BitCount = 4;
    F.Compression = 2;
    F.Pixels = std::move(Codes);
}

// The three masks take the palette's place after the header. The 16 bytes of 0x55 are 2 rows of 4
// pixels at 2 bytes each, so no row padding is needed.
void BitFields16(TBmpFixture& F, std::uint32_t R, std::uint32_t G, std::uint32_t B) {
    F.BitCount = 16;
    F.Compression = 3;
    F.ColorsUsed = 0;
    F.Table = {R, G, B};
    F.Pixels.assign(2 * 8, 0x55);
}

struct TCase {
    const char* Name;
    // Edits a fresh default fixture; Decodes says whether loading must succeed.
    std::function<void(TBmpFixture&)> Change;
    bool Decodes;
};

// The fault sizes lie just past the truth. The default file is 54 + 16 + 8 = 78 bytes, so a
// declared 79 is too large. ImageSize 9 exceeds the 8 pixel bytes, and ColorsUsed 5 asks for a
// fifth entry where only four are written.
const TCase kCases[] = {
    // Valid files next to each rule's border.
    {"plain 8-bit palette", [](TBmpFixture&) {}, true},
    {"declared sizes left as zero",
     [](TBmpFixture& F) {
         // Zero in either declared size must still decode, so zero cannot be compared as a real
         // size.
         F.FileSize = 0;
         F.ImageSize = 0;
     },
     true},
    {"sizes counting the padding the last row lacks",
     [](TBmpFixture& F) { // 24 bits, 3 wide: 9 bytes a row, padded to 12
         F.BitCount = 24, F.Width = 3, F.ColorsUsed = 0, F.Table.clear();
         F.Pixels.assign(12 + 9, 0x40);
         // 24 = two padded rows of 12, though only 12 + 9 = 21 bytes follow. FileSize 78 likewise
         // exceeds the real 75 by the 3 missing padding bytes, and both are accepted.
         F.ImageSize = 24;
         F.FileSize = 54 + 24;
     },
     true},
    {"OS/2 header cut after its first fields",
     [](TBmpFixture& F) {
         F.HeaderSize = 16; // no palette size: the full 256 would follow, four are there
     },
     true},
    {"more palette entries than the depth uses, all in the file",
     [](TBmpFixture& F) {
         // An 8-bit picture can index only 256 entries, yet 300 are declared and written, and that
         // must still load.
         F.ColorsUsed = 300;
         F.Table.resize(300);
     },
     true},
    {"true colour carrying a palette",
     [](TBmpFixture& F) {
         F.BitCount = 24;
         // 4 pixels * 3 bytes = 12 bytes a row, already a multiple of 4; the four palette entries
         // stay in the file unused.
         F.Pixels.assign(2 * 12, 0x40);
     },
     true},
    {"RLE8 runs, absolute run and delta inside the picture",
     [](TBmpFixture& F) { Rle8(F, {2, 1, 0, 2, 1, 0, 1, 3, 0, 0, 0, 3, 0, 1, 2, 0, 1, 3, 0, 1}); },
     true},
    {"RLE8 delta to the row end, then an end of line after the last row",
     [](TBmpFixture& F) { Rle8(F, {2, 1, 0, 2, 2, 1, 0, 0}); }, true},
    {"RLE4 runs filling the rows", [](TBmpFixture& F) { Rle4(F, {4, 0x12, 0, 0, 4, 0x30, 0, 1}); },
     true},
    {"bit fields 5-6-5", [](TBmpFixture& F) { BitFields16(F, 0xF800, 0x07E0, 0x001F); }, true},
    {"bit fields of odd widths in any order",
     [](TBmpFixture& F) { BitFields16(F, 0x0007, 0xFFC0, 0x0038); }, true},

    // The faults.
    {"file size larger than the file", [](TBmpFixture& F) { F.FileSize = 54 + 16 + 8 + 1; }, false},
    {"image size larger than the pixel data", [](TBmpFixture& F) { F.ImageSize = 9; }, false},
    {"header size between two layouts", [](TBmpFixture& F) { F.HeaderSize = 66; }, false},
    {"header size beyond the last layout", [](TBmpFixture& F) { F.HeaderSize = 200; }, false},
    {"palette size beyond the file", [](TBmpFixture& F) { F.ColorsUsed = 5; }, false},
    {"no palette entry at all",
     [](TBmpFixture& F) {
         // An 8-bit picture with no palette at all has nothing its indexes can name.
         F.ColorsUsed = 0;
         F.Table.clear();
     },
     false},
    {"pixel index beyond the palette", [](TBmpFixture& F) { F.Pixels[5] = 4; }, false},
    {"1-bit pixel of the missing second colour",
     [](TBmpFixture& F) {
         F.BitCount = 1, F.ColorsUsed = 1, F.Table = {0xFFFFFF};
         // Each 1-bit row is one byte padded to four. 0x10 sets the fourth pixel of the second row
         // to index 1, while only index 0 exists.
         F.Pixels = {0x00, 0, 0, 0, 0x10, 0, 0, 0};
     },
     false},
    {"RLE8 index beyond the palette", [](TBmpFixture& F) { Rle8(F, {4, 1, 0, 0, 4, 7, 0, 1}); },
     false},
    {"RLE8 run past the row end", [](TBmpFixture& F) { Rle8(F, {5, 1, 0, 0, 4, 1, 0, 1}); }, false},
    {"RLE8 absolute run past the row end",
     [](TBmpFixture& F) { Rle8(F, {2, 1, 0, 3, 1, 2, 3, 0, 0, 1}); }, false},
    {"RLE4 run past the row end", [](TBmpFixture& F) { Rle4(F, {5, 0x12, 0, 0, 0, 1}); }, false},
    {"RLE delta past the row end", [](TBmpFixture& F) { Rle8(F, {2, 1, 0, 2, 3, 0, 0, 1}); },
     false},
    {"RLE delta past the last row", [](TBmpFixture& F) { Rle8(F, {2, 1, 0, 2, 0, 3, 0, 1}); },
     false},
    {"bit field empty", [](TBmpFixture& F) { BitFields16(F, 0xFF00, 0x00FF, 0); }, false},
    {"bit fields overlapping", [](TBmpFixture& F) { BitFields16(F, 0xF800, 0x0FE0, 0x001F); },
     false},
    {"bit field not contiguous", [](TBmpFixture& F) { BitFields16(F, 0xF800, 0x07E0, 0x0015); },
     false},
    {"bit field outside the pixel", [](TBmpFixture& F) { BitFields16(F, 0x1F000, 0x07E0, 0x1F); },
     false},
    {"negative density", [](TBmpFixture& F) { F.YDensity = -2835; }, false},
};

} // namespace

TEST(BmpReader, DeclarationsThatDoNotHoldMakeTheFileUnreadable) {
    for (const TCase& C : kCases) {
        TBmpFixture F;
        C.Change(F);
        const std::vector<std::uint8_t> Bytes = F.Bytes();
        TDibGraphic P;
        // The sentinel stays in Error only if nothing throws, so both branches compare one string.
        std::string Error = "(decoded)";
        try {
            P = LoadWholePicture(Bytes.data(), Bytes.size(), "bmp");
        } catch (const EInvalidGraphic& E) {
            Error = E.what();
        }
        if (C.Decodes) {
            EXPECT_EQ(Error, "(decoded)") << C.Name;
            // A matching width shows the picture was actually filled, not just left unthrown.
            EXPECT_EQ(P.Width(), F.Width) << C.Name;
        } else {
            EXPECT_EQ(Error, "Bitmap image is not valid") << C.Name;
            // After a refusal, P must still be the default-constructed, empty picture.
            EXPECT_TRUE(P.Empty()) << C.Name;
        }
    }
}
