// The fit rule and the thumbnail files: sizes, file structure, and every way of failing.
#include "Thumbnails.h"

#include "ImageFormatTransform.h"
#include "JpegGraphic.h"
#include "Picture.h"
#include "ResizeTransform.h"

#include "JpegStructure.h"
#include "SampleData.h"
#include "TestFiles.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <jpeglib.h>
#include <png.h>

namespace fs = std::filesystem;

namespace {

const std::string Data = SampleData();

// The double-precision version of the fit rule, for the table's last column.
void FitWithDouble(int& w, int& h, int maxW, int maxH) {
    const double r = double(maxW) / w;
    const int w1 = int(r * w), h1 = int(r * h);
    if (maxH < h1) {
        const double q = double(maxH) / h1;
        h = int(q * h1);
        w = int(q * w1);
    } else {
        w = w1;
        h = h1;
    }
}

void WriteGradientBmp(const std::string& path, int w, int h) {
    WriteTestBmp24(path, w, h, [w, h](int x, int y) {
        return TestRgb{std::uint8_t(x * 255 / w), std::uint8_t(y * 255 / h), 90};
    });
}

// The explicit road of the thumbnail maker, step by step, for comparison.
void ThumbnailByHand(const std::string& src, const std::string& dst, int box,
                     TDibGraphic* resized = nullptr) {
    TPicture picture;
    picture.LoadFromFile(src);
    TDibGraphic dib = picture.Graphic();
    int w = dib.Width(), h = dib.Height();
    FitSizeToBox(w, h, box, box);
    TJpegGraphic jpeg;
    TResizeTransform resize;
    resize.TargetWidth = w;
    resize.TargetHeight = h;
    resize.ApplyOnDest(dib, jpeg);
    if (resized)
        *resized = jpeg;
    TImageFormatTransform(TPixelFormat::pfTrueColor).Apply(jpeg);
    jpeg.Quality = 85;
    jpeg.Progressive = true;
    jpeg.SaveToFile(dst);
}

void ExpectThumbnailFile(const std::string& path, int w, int h, int xDpi, int yDpi) {
    const JpegStructure s = ParseJpegStructure(ReadWholeFile(path));
    ASSERT_TRUE(s.Valid) << path;
    EXPECT_EQ(s.FrameMarker, 0xC2);
    EXPECT_EQ(s.Width, w);
    EXPECT_EQ(s.Height, h);
    ASSERT_EQ(s.Components.size(), 3u);
    EXPECT_EQ(s.Components[0].H * 10 + s.Components[0].V, 22);
    EXPECT_EQ(s.Components[1].H * 10 + s.Components[1].V, 11);
    EXPECT_EQ(s.Components[2].H * 10 + s.Components[2].V, 11);
    EXPECT_EQ(s.QuantTables[0], ScaledStandardTable(0, 85));
    EXPECT_EQ(s.QuantTables[1], ScaledStandardTable(1, 85));
    EXPECT_EQ(s.ScanCount, 10);
    EXPECT_FALSE(s.HasRestart);
    ASSERT_FALSE(s.Markers.empty());
    EXPECT_EQ(s.Markers.front(), 0xE0) << "JFIF marker first";
    ASSERT_EQ(s.App0.size(), 14u);
    EXPECT_EQ(std::string(s.App0.begin(), s.App0.begin() + 5), std::string("JFIF\0", 5));
    EXPECT_EQ(s.App0[5] * 100 + s.App0[6], 101);
    EXPECT_EQ(s.App0[7], 1);
    EXPECT_EQ(s.App0[8] << 8 | s.App0[9], xDpi);
    EXPECT_EQ(s.App0[10] << 8 | s.App0[11], yDpi);
    int app = 0;
    for (int m : s.Markers) {
        app += m >= 0xE0 && m <= 0xEF;
        EXPECT_NE(m, 0xFE) << "COM";
    }
    EXPECT_EQ(app, 1);
}

TDibGraphic Decode(const std::string& path) {
    TPicture p;
    p.LoadFromFile(path);
    return p.Graphic();
}

} // namespace

TEST(FitSizeToBox, TableOfTheFitRule) {
    struct Row {
        int W, H, BoxW, BoxH, FitW, FitH, DoubleW, DoubleH;
    };
    const Row rows[] = {
        {640, 480, 100, 100, 100, 75, 100, 75},
        {480, 640, 100, 100, 75, 100, 75, 100},
        {4000, 3000, 100, 100, 100, 75, 100, 75},
        {2592, 1944, 120, 120, 120, 90, 120, 90},
        {1600, 1200, 150, 150, 150, 112, 150, 112},
        {50, 50, 100, 100, 100, 100, 100, 100},
        {3, 7, 100, 100, 42, 100, 42, 100},
        {97, 50, 100, 100, 99, 51, 99, 51},
        {51, 76, 100, 100, 67, 99, 67, 100},
        {149, 100, 100, 100, 99, 67, 100, 67},
        {161, 100, 100, 100, 100, 62, 99, 62},
        {1000, 12, 100, 100, 100, 1, 100, 1},
        {1000, 1, 100, 100, 100, 0, 100, 0},
        // Zero sizes.
        {640, 0, 100, 100, 100, 0, 100, 0},
        {640, 480, 0, 100, 0, 0, 0, 0},
        {640, 480, 100, 0, 0, 0, 0, 0},
        {1000, 1, 100, 0, 100, 0, 100, 0}, // H1 is 0: no second step
    };
    for (const Row& r : rows) {
        std::int32_t w = r.W, h = r.H;
        FitSizeToBox(w, h, r.BoxW, r.BoxH);
        EXPECT_EQ(w, r.FitW) << r.W << "x" << r.H << " in " << r.BoxW << "x" << r.BoxH;
        EXPECT_EQ(h, r.FitH) << r.W << "x" << r.H << " in " << r.BoxW << "x" << r.BoxH;
        int dw = r.W, dh = r.H;
        FitWithDouble(dw, dh, r.BoxW, r.BoxH);
        EXPECT_EQ(dw, r.DoubleW) << "double " << r.W << "x" << r.H;
        EXPECT_EQ(dh, r.DoubleH) << "double " << r.W << "x" << r.H;
    }
}

TEST(FitSizeToBox, WidthZeroRaisesTheDivisionError) {
    std::int32_t w = 0, h = 480;
    EXPECT_THROW(FitSizeToBox(w, h, 100, 100), EZeroDivide);
    w = 0;
    EXPECT_THROW(FitSizeToBox(w, h, 0, 100), EInvalidOp);
    // Extreme values stay defined: 32-bit wrap-around, no undefined behaviour.
    w = 1, h = 2147483647;
    FitSizeToBox(w, h, 2147483647, 2147483647);
    EXPECT_EQ(w, 2147483647);
}

TEST(CreateThumbnail, ColourGreyAlphaPaletteAndBlackWhiteSources) {
    TempDir dir;
    const std::string j = Data + "/libjpeg-turbo-testimages/";
    // A picture with transparent right half: red there, but fully transparent.
    {
        std::vector<std::uint8_t> rgba(40 * 40 * 4);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                std::uint8_t* p = &rgba[std::size_t(y * 40 + x) * 4];
                if (x < 20)
                    p[0] = p[1] = p[2] = p[3] = 255;
                else
                    p[0] = 255, p[1] = p[2] = p[3] = 0;
            }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = image.height = 40;
        image.format = PNG_FORMAT_RGBA;
        ASSERT_TRUE(png_image_write_to_file(&image, (dir / "alpha.png").c_str(), 0, rgba.data(), 0,
                                            nullptr));
    }
    struct Case {
        std::string Src;
        int W, H;
    };
    const Case cases[] = {
        {j + "testorig.jpg", 100, 65},
        {j + "derived/testorig_grey.jpg", 100, 65},
        {dir / "alpha.png", 100, 100},
        {Data + "/pngsuite/basn3p04.png", 100, 100},
        {Data + "/bmpsuite/g/pal1.bmp", 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Src);
        ASSERT_TRUE(CreateThumbnail(c.Src, dir / "t.jpg", 100, 100));
        ExpectThumbnailFile(dir / "t.jpg", c.W, c.H, 96, 96);
        // The same bytes as the maker's steps taken by hand.
        TDibGraphic resized;
        ThumbnailByHand(c.Src, dir / "byhand.jpg", 100, &resized);
        EXPECT_EQ(ReadWholeFile(dir / "t.jpg"), ReadWholeFile(dir / "byhand.jpg"));
        // Before encoding, a palette source's thumbnail holds only the source's colours.
        const TDibGraphic source = Decode(c.Src);
        EXPECT_EQ(resized.PixelFormat(), source.PixelFormat());
        if (source.PixelFormat() != TPixelFormat::pfTrueColor) {
            EXPECT_EQ(resized.Palette, source.Palette);
            for (int y = 0; y < resized.Height(); ++y)
                for (int x = 0; x < resized.Width(); ++x)
                    ASSERT_LT(resized.ScanLine(y)[x], source.Palette.size());
        }
    }
    // Transparent parts come out black, the opaque half white.
    ASSERT_TRUE(CreateThumbnail(dir / "alpha.png", dir / "a.jpg", 100, 100));
    const TDibGraphic a = Decode(dir / "a.jpg");
    const std::uint8_t* row = a.ScanLine(50);
    EXPECT_GT(row[3 * 10], 240);
    EXPECT_LT(row[3 * 90], 12);
    EXPECT_LT(row[3 * 90 + 1], 12);
}

TEST(CreateThumbnail, FittedSizesAndZeroSides) {
    TempDir dir;
    struct Case {
        int W, H, FitW, FitH;
    };
    const Case cases[] = {
        {640, 480, 100, 75}, {50, 50, 100, 100}, {51, 76, 67, 99}, {149, 100, 99, 67}};
    for (const Case& c : cases) {
        WriteGradientBmp(dir / "s.bmp", c.W, c.H);
        ASSERT_TRUE(CreateThumbnail(dir / "s.bmp", dir / "s.jpg", 100, 100));
        ExpectThumbnailFile(dir / "s.jpg", c.FitW, c.FitH, 96, 96);
    }
}

TEST(CreateThumbnail, DensityOfTheSourceInDotsPerInch) {
    TempDir dir;
    TJpegGraphic src;
    src.SetSize(64, 48, TPixelFormat::pfTrueColor);
    for (int y = 0; y < 48; ++y)
        std::fill(src.ScanLine(y), src.ScanLine(y) + src.RowBytes(), std::uint8_t(y * 5));
    src.XDpi = src.YDpi = 300;
    src.SaveToFile(dir / "dpi.jpg");
    ASSERT_TRUE(CreateThumbnail(dir / "dpi.jpg", dir / "t1.jpg", 100, 100));
    ExpectThumbnailFile(dir / "t1.jpg", 100, 75, 300, 300);
    // 118 dots per centimetre: unit 2 and densities patched into the JFIF marker.
    auto bytes = ReadWholeFile(dir / "dpi.jpg");
    ASSERT_EQ(bytes[3], 0xE0);
    bytes[13] = 2;
    bytes[14] = 0, bytes[15] = 118, bytes[16] = 0, bytes[17] = 118;
    WriteTestBytes(dir / "dpcm.jpg", bytes);
    ASSERT_TRUE(CreateThumbnail(dir / "dpcm.jpg", dir / "t2.jpg", 100, 100));
    ExpectThumbnailFile(dir / "t2.jpg", 100, 75, 300, 300);
}

TEST(CreateThumbnail, UnreadablePicturesLeaveDstUntouched) {
    TempDir dir;
    const std::string jpeg = Data + "/libjpeg-turbo-testimages/testorig.jpg";
    fs::copy_file(jpeg, dir / "x.gif");
    WriteTestFile(dir / "nosig.png", "this is not a PNG file at all");
    TTestJpegOptions cmyk;
    cmyk.Space = JCS_CMYK;
    ASSERT_TRUE(WriteTestJpeg(dir / "cmyk.jpg", 16, 16, cmyk));
    auto damaged = ReadWholeFile(jpeg);
    damaged.resize(damaged.size() / 3);
    WriteTestBytes(dir / "damaged.jpg", damaged);
    WriteGradientBmp(dir / "thin.bmp", 1000, 12); // fits to 100 x 1: resize refused
    for (const char* name :
         {"x.gif", "nosig.png", "cmyk.jpg", "damaged.jpg", "thin.bmp", "missing.jpg"}) {
        WriteTestFile(dir / "dst.jpg", "old thumbnail");
        EXPECT_FALSE(CreateThumbnail(dir / name, dir / "dst.jpg", 100, 100)) << name;
        EXPECT_EQ(ReadTestFile(dir / "dst.jpg"), "old thumbnail") << name;
    }
    // A thumbnail that cannot be created.
    EXPECT_FALSE(CreateThumbnail(jpeg, dir / "no/such/folder.jpg", 100, 100));
}

TEST(CreateThumbnail, ZeroSideFitLeavesAnEmptyFile) {
    TempDir dir;
    WriteGradientBmp(dir / "line.bmp", 1000, 1); // fits to 100 x 0
    WriteTestFile(dir / "dst.jpg", "old thumbnail");
    EXPECT_FALSE(CreateThumbnail(dir / "line.bmp", dir / "dst.jpg", 100, 100));
    ASSERT_TRUE(fs::exists(dir / "dst.jpg"));
    EXPECT_EQ(fs::file_size(dir / "dst.jpg"), 0u);
    EXPECT_FALSE(CreateThumbnail(dir / "line.bmp", dir / "new.jpg", 100, 100));
    EXPECT_EQ(fs::file_size(dir / "new.jpg"), 0u);
}

TEST(CreateThumbnail, SecondCallReplacesTheFirstThumbnail) {
    TempDir dir;
    WriteGradientBmp(dir / "wide.bmp", 300, 100);
    WriteGradientBmp(dir / "tall.bmp", 100, 300);
    ASSERT_TRUE(CreateThumbnail(dir / "wide.bmp", dir / "t.jpg", 100, 100));
    ExpectThumbnailFile(dir / "t.jpg", 100, 33, 96, 96);
    ASSERT_TRUE(CreateThumbnail(dir / "tall.bmp", dir / "t.jpg", 100, 100));
    ExpectThumbnailFile(dir / "t.jpg", 33, 100, 96, 96);
}
