// Pictures decoded straight to the size that fits a box.
#include "FittedPicture.h"

#include "ImageFormatTransform.h"
#include "Picture.h"
#include "ResizeTransform.h"

#include "SampleData.h"
#include "TestFiles.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <zlib.h>

namespace {

// What the fitted picture must equal: the whole picture decoded, fitted, resampled with
// Lanczos-3 and made true colour.
TDibGraphic FittedAsAWhole(const std::string& path, int maxWidth, int maxHeight) {
    TPicture picture;
    picture.LoadFromFile(path);
    std::int32_t w = picture.Graphic().Width();
    std::int32_t h = picture.Graphic().Height();
    FitSizeToBox(w, h, maxWidth, maxHeight);
    TResizeTransform resize;
    resize.TargetWidth = w;
    resize.TargetHeight = h;
    resize.Interpolate = true;
    resize.Filter = LanczosFilter;
    TDibGraphic result;
    resize.ApplyOnDest(picture.Graphic(), result);
    TImageFormatTransform(TPixelFormat::pfTrueColor).Apply(result);
    return result;
}

void ExpectSamePicture(const TDibGraphic& a, const TDibGraphic& b, const std::string& what) {
    ASSERT_EQ(a.Width(), b.Width()) << what;
    ASSERT_EQ(a.Height(), b.Height()) << what;
    ASSERT_EQ(a.PixelFormat(), b.PixelFormat()) << what;
    EXPECT_EQ(a.XDpi, b.XDpi) << what;
    EXPECT_EQ(a.YDpi, b.YDpi) << what;
    for (int y = 0; y < a.Height(); ++y)
        ASSERT_EQ(std::memcmp(a.ScanLine(y), b.ScanLine(y), a.RowBytes()), 0)
            << what << " row " << y;
}

// A grey PNG of Width x Height in whole chunks. Trailing is added after the image data inside
// its IDAT chunk, which libpng reports as a warning while it decodes the rows; Cut keeps only
// the first half of the image data, which fails in the last rows.
std::string GreyPng(int width, int height, const std::string& trailing = "", bool cut = false) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        for (int x = 0; x < width; ++x)
            raw += char((x * 7 + y * 3) & 255);
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size,
             reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    packed.resize(cut ? size / 2 : size);
    packed += trailing;
    auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        const std::string body = type + data;
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
        return be32(std::uint32_t(data.size())) + body + be32(std::uint32_t(crc));
    };
    const std::string header =
        be32(std::uint32_t(width)) + be32(std::uint32_t(height)) + std::string("\x08\0\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) +
           chunk("IEND", "");
}

int gWarnings = 0;
void CountWarning(const std::string&) {
    ++gWarnings;
}

// Counts the PNG warnings while it lives.
class TWarningCount {
public:
    TWarningCount() {
        gWarnings = 0;
        SetPngWarningHandler(&CountWarning);
    }
    ~TWarningCount() { SetPngWarningHandler(nullptr); }
    int Seen() const { return gWarnings; }
};

const TUnfittedSize BothModes[] = {TUnfittedSize::StopReading, TUnfittedSize::ReadToEnd};

TEST(LoadFittedPicture, SamePixelsAsResamplingTheWholeDecodedPicture) {
    const char* files[] = {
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
    const struct { int W, H; } boxes[] = {{20, 20}, {100, 37}, {172, 127}, {5, 500}};
    for (const char* file : files) {
        const std::string path = SampleData(file);
        for (const auto& box : boxes) {
            const TDibGraphic expected = FittedAsAWhole(path, box.W, box.H);
            for (const TUnfittedSize mode : BothModes) {
                TDibGraphic fitted;
                LoadFittedPicture(path, box.W, box.H, fitted, mode);
                ExpectSamePicture(fitted, expected,
                                  std::string(file) + " in " + std::to_string(box.W) + " x " +
                                      std::to_string(box.H));
            }
        }
    }
}

TEST(LoadFittedPicture, ZeroSideGivesAnEmptyPictureButADamagedFileStillFails) {
    TempDir dir;
    WriteTestFile(dir / "flat.png", GreyPng(1000, 5)); // 172 x 0 in the box
    WriteTestFile(dir / "cut.png", GreyPng(1000, 5, "", true));
    for (const TUnfittedSize mode : BothModes) {
        TDibGraphic fitted;
        fitted.SetSize(4, 4, TPixelFormat::pfTrueColor);
        LoadFittedPicture(dir / "flat.png", 172, 127, fitted, mode);
        EXPECT_TRUE(fitted.Empty());
        EXPECT_THROW(LoadFittedPicture(dir / "cut.png", 172, 127, fitted, mode), EInvalidGraphic);
    }
}

TEST(LoadFittedPicture, UnreadableFilesAndASideOfOneFailWithAnEmptyPicture) {
    TempDir dir;
    WriteTestFile(dir / "line.png", GreyPng(1000, 6)); // 172 x 1 in the box
    WriteTestFile(dir / "text.png", "a text file named like a picture");
    WriteTestFile(dir / "pic.gif", GreyPng(10, 10));
    for (const std::string name : {"line.png", "text.png", "pic.gif", "missing.png"}) {
        for (const TUnfittedSize mode : BothModes) {
            TDibGraphic fitted;
            fitted.SetSize(4, 4, TPixelFormat::pfTrueColor);
            EXPECT_THROW(LoadFittedPicture(dir / name, 172, 127, fitted, mode), EInvalidGraphic)
                << name;
            EXPECT_TRUE(fitted.Empty()) << name;
        }
    }
}

TEST(LoadFittedPicture, DecoderWarningsOfASideOfOneShowOnlyWhenReadToTheEnd) {
    TempDir dir;
    const std::string trailing("\x01\x02\x03", 3);
    WriteTestFile(dir / "line.png", GreyPng(1000, 6, trailing));  // 172 x 1 in the box
    WriteTestFile(dir / "wide.png", GreyPng(1000, 60, trailing)); // 172 x 10 in the box
    for (const std::string name : {"line.png", "wide.png"}) {
        int whole = 0;
        {
            const TWarningCount count;
            TPicture picture;
            picture.LoadFromFile(dir / name);
            whole = count.Seen();
        }
        ASSERT_GT(whole, 0) << name << ": the sample must make libpng warn";
        for (const TUnfittedSize mode : BothModes) {
            const TWarningCount count;
            TDibGraphic fitted;
            try {
                LoadFittedPicture(dir / name, 172, 127, fitted, mode);
            } catch (const std::exception&) {
            }
            const bool cut = name == "line.png" && mode == TUnfittedSize::StopReading;
            EXPECT_EQ(count.Seen(), cut ? 0 : whole) << name;
        }
    }
}

} // namespace
