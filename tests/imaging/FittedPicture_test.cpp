// Pictures decoded straight to the size that fits a box.
#include "FittedPicture.h"
#include "Picture.h"

#include "ImageFormatTransform.h"
#include "ResizeTransform.h"

#include "SampleData.h"
#include "TestFiles.h"
#include "TestPictures.h"
#include "WholePicture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <zlib.h>

namespace {

// What the fitted picture must equal: the whole picture decoded, fitted, resampled with
// Lanczos-3 and made true colour.
TDibGraphic FittedAsAWhole(const std::string& Path, int MaxWidth, int MaxHeight) {
    // Decodes at full size, then FitSizeToBox changes W and H in place to the box-fitted size used
    // as the resize target.
    const TDibGraphic Picture = LoadWholePicture(Path);
    std::int32_t W = Picture.Width();
    std::int32_t H = Picture.Height();
    FitSizeToBox(W, H, MaxWidth, MaxHeight);
    TResizeTransform Resize;
    Resize.TargetWidth = W;
    Resize.TargetHeight = H;
    Resize.Interpolate = true;
    Resize.Filter = kLanczosFilter;
    TDibGraphic Result = ResampleWholePicture(Resize, Picture);
    // Conversion comes after resampling, so grey and palette sources compare in the same format as
    // the fitted result.
    TImageFormatTransform(TPixelFormat::pfTrueColor).Apply(Result);
    return Result;
}

// Sizes, format and densities must match before rows are compared byte for byte over RowBytes.
void ExpectSamePicture(const TDibGraphic& A, const TDibGraphic& B, const std::string& What) {
    ASSERT_EQ(A.Width(), B.Width()) << What;
    ASSERT_EQ(A.Height(), B.Height()) << What;
    ASSERT_EQ(A.PixelFormat(), B.PixelFormat()) << What;
    EXPECT_EQ(A.XDpi, B.XDpi) << What;
    EXPECT_EQ(A.YDpi, B.YDpi) << What;
    for (int Y = 0; Y < A.Height(); ++Y) {
        ASSERT_EQ(std::memcmp(A.ScanLine(Y), B.ScanLine(Y), A.RowBytes()), 0)
            << What << " row " << Y;
    }
}

// A grey PNG of Width x Height in whole chunks. Trailing is added after the image data inside
// its IDAT chunk, which libpng reports as a warning while it decodes the rows; Cut keeps only
// the first half of the image data, which fails in the last rows.
std::string GreyPng(int Width, int Height, const std::string& Trailing = "", bool Cut = false) {
    std::string Raw;
    for (int Y = 0; Y < Height; ++Y) {
        // Each PNG row starts with filter byte 0, so the following Width bytes are the grey values
        // as stored.
        Raw += '\0';
        for (int X = 0; X < Width; ++X) {
            Raw += char((X * 7 + Y * 3) & 255);
        }
    }
    // compressBound gives a worst-case size; compress then sets Size to the bytes actually
    // written.
    uLongf Size = compressBound(uLong(Raw.size()));
    std::string Packed(Size, '\0');
    compress(reinterpret_cast<Bytef*>(Packed.data()), &Size,
             reinterpret_cast<const Bytef*>(Raw.data()), uLong(Raw.size()));
    // Cut keeps half of the compressed stream, so the decoder runs out of data before the last
    // rows.
    Packed.resize(Cut ? Size / 2 : Size);
    Packed += Trailing;
    auto Be32 = [](std::uint32_t V) {
        return std::string{char(V >> 24), char(V >> 16), char(V >> 8), char(V)};
    };
    auto Chunk = [&](const std::string& Type, const std::string& Data) {
        const std::string Body = Type + Data;
        // The PNG CRC covers the chunk type and data, not the length field.
        const auto Crc = crc32(0, reinterpret_cast<const Bytef*>(Body.data()), uInt(Body.size()));
        return Be32(std::uint32_t(Data.size())) + Body + Be32(std::uint32_t(Crc));
    };
    // IHDR data: width, height, then bit depth 8, colour type 0 (grey), and compression, filter
    // and interlace 0, 13 bytes in all.
    const std::string Header =
        Be32(std::uint32_t(Width)) + Be32(std::uint32_t(Height)) + std::string("\x08\0\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", Header) + Chunk("IDAT", Packed) +
           Chunk("IEND", "");
}

// A global, because the handler is a plain function without a context argument.
int GWarnings = 0;
void CountWarning(const std::string&) {
    ++GWarnings;
}

// Counts the PNG warnings while it lives.
class TWarningCount {
public:
    // Resets the count and installs the handler; the destructor removes it, so two counts must not
    // overlap.
    TWarningCount() {
        GWarnings = 0;
        SetPngWarningHandler(&CountWarning);
    }
    ~TWarningCount() { SetPngWarningHandler(nullptr); }
    int Seen() const { return GWarnings; }
};

const TUnfittedSize kBothModes[] = {TUnfittedSize::StopReading, TUnfittedSize::ReadToEnd};

TEST(LoadFittedPicture, SamePixelsAsResamplingTheWholeDecodedPicture) {
    const char* Files[] = {
        "pngsuite/basn2c08.png",                 // true colour
        "pngsuite/basn0g08.png",                 // 256 greys
        "pngsuite/basn3p08.png",                 // 256-colour palette
        "pngsuite/basn3p01.png",                 // black and white palette
        "pngsuite/basi3p08.png",                 // interlaced palette
        "pngsuite/cdun2c08.png",                 // resolution in pixels per metre
        "bmpsuite/g/pal4.bmp",                   // 16-colour palette
        "bmpsuite/g/rgb24.bmp",                  // bottom-up true colour
        "libjpeg-turbo-testimages/testorig.jpg", // JPEG
    };
    const struct {
        int W, H;
    } Boxes[] = {{20, 20}, {100, 37}, {172, 127}, {5, 500}};
    for (const char* File : Files) {
        const std::string Path = SampleData(File);
        for (const auto& Box : Boxes) {
            // Computed once per box, then both read modes must match it.
            const TDibGraphic Expected = FittedAsAWhole(Path, Box.W, Box.H);
            for (const TUnfittedSize Mode : kBothModes) {
                TDibGraphic Fitted;
                LoadFittedPicture(Path, Box.W, Box.H, Fitted, Mode);
                ExpectSamePicture(Fitted, Expected,
                                  std::string(File) + " in " + std::to_string(Box.W) + " x " +
                                      std::to_string(Box.H));
            }
        }
    }
}

TEST(LoadFittedPicture, ZeroSideGivesAnEmptyPictureButADamagedFileStillFails) {
    TempDir Dir;
    // 1000 x 5 in 172 x 127: scale 172 / 1000 gives 5 * 0.172 = 0.86, which drops to 0 rows.
    WriteTestFile(Dir / "flat.png", GreyPng(1000, 5)); // 172 x 0 in the box
    WriteTestFile(Dir / "cut.png", GreyPng(1000, 5, "", true));
    for (const TUnfittedSize Mode : kBothModes) {
        TDibGraphic Fitted;
        // Pre-sized so that Empty afterwards proves the load cleared the picture.
        Fitted.SetSize(4, 4, TPixelFormat::pfTrueColor);
        LoadFittedPicture(Dir / "flat.png", 172, 127, Fitted, Mode);
        EXPECT_TRUE(Fitted.Empty());
        // A height of 0 must not skip the decode: the damaged data still throws.
        EXPECT_THROW(LoadFittedPicture(Dir / "cut.png", 172, 127, Fitted, Mode), EInvalidGraphic);
    }
}

TEST(LoadFittedPicture, UnreadableFilesAndASideOfOneFailWithAnEmptyPicture) {
    TempDir Dir;
    // 6 * 0.172 = 1.032 gives one row, and that picture must throw like the unreadable files.
    WriteTestFile(Dir / "line.png", GreyPng(1000, 6)); // 172 x 1 in the box
    WriteTestFile(Dir / "text.png", "a text file named like a picture");
    // PNG bytes under a .gif name must fail too; missing.png is never written.
    WriteTestFile(Dir / "pic.gif", GreyPng(10, 10));
    for (const std::string Name : {"line.png", "text.png", "pic.gif", "missing.png"}) {
        for (const TUnfittedSize Mode : kBothModes) {
            TDibGraphic Fitted;
            Fitted.SetSize(4, 4, TPixelFormat::pfTrueColor);
            EXPECT_THROW(LoadFittedPicture(Dir / Name, 172, 127, Fitted, Mode), EInvalidGraphic)
                << Name;
            EXPECT_TRUE(Fitted.Empty()) << Name;
        }
    }
}

TEST(LoadFittedPicture, DecoderWarningsOfASideOfOneShowOnlyWhenReadToTheEnd) {
    TempDir Dir;
    const std::string Trailing("\x01\x02\x03", 3);
    WriteTestFile(Dir / "line.png", GreyPng(1000, 6, Trailing));  // 172 x 1 in the box
    // 60 * 0.172 = 10.32 gives 10 rows.
    WriteTestFile(Dir / "wide.png", GreyPng(1000, 60, Trailing)); // 172 x 10 in the box
    for (const std::string Name : {"line.png", "wide.png"}) {
        int Whole = 0;
        {
            const TWarningCount Count;
            // The warnings of a whole decode are the count both modes are measured against.
            LoadWholePicture(Dir / Name);
            Whole = Count.Seen();
        }
        ASSERT_GT(Whole, 0) << Name << ": the sample must make libpng warn";
        for (const TUnfittedSize Mode : kBothModes) {
            const TWarningCount Count;
            TDibGraphic Fitted;
            try {
                // Errors are swallowed: line.png throws, yet its warnings are still counted.
                LoadFittedPicture(Dir / Name, 172, 127, Fitted, Mode);
            } catch (const std::exception&) {
            }
            // Only the one-row picture read with StopReading ends before the warning and must see
            // none; every other case sees as many as the whole decode.
            const bool Cut = Name == "line.png" && Mode == TUnfittedSize::StopReading;
            EXPECT_EQ(Count.Seen(), Cut ? 0 : Whole) << Name;
        }
    }
}

} // namespace
