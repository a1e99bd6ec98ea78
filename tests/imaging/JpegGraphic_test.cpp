// The JPEG writer: the file's structure parsed marker by marker, and its failures.
#include "JpegGraphic.h"
#include "Picture.h"

#include "JpegStructure.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void Fill(TDibGraphic& g, int w, int h, TPixelFormat format) {
    g.SetSize(w, h, format);
    for (int y = 0; y < h; ++y)
        for (std::size_t i = 0; i < g.RowBytes(); ++i)
            g.ScanLine(y)[i] = std::uint8_t((i * 3 + std::size_t(y) * 5) & 255);
}

std::string SaveError(const TJpegGraphic& j, const std::string& path) {
    try {
        j.SaveToFile(path);
    } catch (const EInvalidGraphic& e) {
        return e.what();
    }
    return "(saved)";
}

void ExpectJfif(const JpegStructure& s, int xDpi, int yDpi) {
    ASSERT_EQ(s.App0.size(), 14u);
    EXPECT_EQ(std::string(s.App0.begin(), s.App0.begin() + 5), std::string("JFIF\0", 5));
    EXPECT_EQ(s.App0[5], 1); // version 1.01
    EXPECT_EQ(s.App0[6], 1);
    EXPECT_EQ(s.App0[7], 1); // dots per inch
    EXPECT_EQ(s.App0[8] << 8 | s.App0[9], xDpi);
    EXPECT_EQ(s.App0[10] << 8 | s.App0[11], yDpi);
    EXPECT_EQ(s.Markers.front(), 0xE0);
    for (int m : s.Markers) {
        EXPECT_FALSE(m > 0xE0 && m <= 0xEF) << "APP" << (m - 0xE0);
        EXPECT_NE(m, 0xFE) << "COM";
    }
    EXPECT_FALSE(s.HasRestart);
}

void ExpectYCbCr420(const JpegStructure& s) {
    ASSERT_EQ(s.Components.size(), 3u);
    EXPECT_EQ(s.Components[0].H, 2);
    EXPECT_EQ(s.Components[0].V, 2);
    for (int c = 1; c < 3; ++c) {
        EXPECT_EQ(s.Components[std::size_t(c)].H, 1);
        EXPECT_EQ(s.Components[std::size_t(c)].V, 1);
        EXPECT_EQ(s.Components[std::size_t(c)].QuantTable, 1);
    }
    EXPECT_EQ(s.Components[0].QuantTable, 0);
}

} // namespace

TEST(JpegGraphic, DefaultsAreBaselineAtQuality80) {
    TempDir dir;
    TJpegGraphic j;
    EXPECT_EQ(j.Quality, 80);
    EXPECT_FALSE(j.Progressive);
    Fill(j, 40, 30, TPixelFormat::pfTrueColor);
    j.SaveToFile(dir / "a.jpg");
    const JpegStructure s = ParseJpegStructure(ReadWholeFile(dir / "a.jpg"));
    ASSERT_TRUE(s.Valid);
    EXPECT_EQ(s.FrameMarker, 0xC0);
    EXPECT_EQ(s.ScanCount, 1);
    EXPECT_EQ(s.QuantTables[0], ScaledStandardTable(0, 80));
    EXPECT_EQ(s.QuantTables[1], ScaledStandardTable(1, 80));
    ExpectJfif(s, 96, 96);
    ExpectYCbCr420(s);
}

TEST(JpegGraphic, ProgressiveQuality85FileStructure) {
    TempDir dir;
    for (auto format : {TPixelFormat::pfTrueColor, TPixelFormat::pfGrey256}) {
        TJpegGraphic j;
        Fill(j, 100, 75, format);
        j.XDpi = 300;
        j.YDpi = 150;
        j.Quality = 85;
        j.Progressive = true;
        j.SaveToFile(dir / "p.jpg");
        const JpegStructure s = ParseJpegStructure(ReadWholeFile(dir / "p.jpg"));
        ASSERT_TRUE(s.Valid);
        EXPECT_EQ(s.FrameMarker, 0xC2);
        EXPECT_EQ(s.Width, 100);
        EXPECT_EQ(s.Height, 75);
        EXPECT_EQ(s.ScanCount, 10);
        EXPECT_EQ(s.QuantTables[0], ScaledStandardTable(0, 85));
        EXPECT_EQ(s.QuantTables[1], ScaledStandardTable(1, 85));
        ExpectJfif(s, 300, 150);
        ExpectYCbCr420(s);
        // And it reads back as the picture written.
        TPicture back;
        back.LoadFromFile(dir / "p.jpg");
        EXPECT_EQ(back.Graphic().PixelFormat(), TPixelFormat::pfTrueColor);
        EXPECT_EQ(back.Graphic().XDpi, 300);
    }
}

TEST(JpegGraphic, DensityBeyond16BitsIsWrittenAs65535) {
    TempDir dir;
    TJpegGraphic j;
    Fill(j, 8, 8, TPixelFormat::pfTrueColor);
    j.XDpi = 70000;
    j.YDpi = 65535;
    j.SaveToFile(dir / "d.jpg");
    ExpectJfif(ParseJpegStructure(ReadWholeFile(dir / "d.jpg")), 65535, 65535);
}

TEST(JpegGraphic, RefusesOtherFormatsAfterEmptyingTheFile) {
    TempDir dir;
    for (auto format : {TPixelFormat::pfBlackWhite, TPixelFormat::pfGrey16, TPixelFormat::pfColor16,
                        TPixelFormat::pfColor256}) {
        std::ofstream(dir / "old.jpg") << "previous content";
        TJpegGraphic j;
        Fill(j, 8, 8, format);
        EXPECT_NE(SaveError(j, dir / "old.jpg"), "(saved)");
        EXPECT_EQ(fs::file_size(dir / "old.jpg"), 0u);
    }
    TJpegGraphic empty;
    EXPECT_NE(SaveError(empty, dir / "empty.jpg"), "(saved)");
    ASSERT_TRUE(fs::exists(dir / "empty.jpg"));
    EXPECT_EQ(fs::file_size(dir / "empty.jpg"), 0u);
}

TEST(JpegGraphic, CreateAndWriteErrorsRaise) {
    TempDir dir;
    std::ofstream(dir / "file") << "x";
    TJpegGraphic j;
    Fill(j, 64, 64, TPixelFormat::pfTrueColor);
    EXPECT_EQ(SaveError(j, dir / "file/t.jpg"), "Cannot create file " + (dir / "file/t.jpg"));
    EXPECT_EQ(SaveError(j, "/dev/full"), "Unable to write to /dev/full");
}

// A stream far beyond the writer's first buffer comes out whole.
TEST(JpegGraphic, LargeStreamReadsBack) {
    TempDir dir;
    TJpegGraphic j;
    j.SetSize(512, 512, TPixelFormat::pfTrueColor);
    std::uint32_t seed = 1;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            seed = seed * 1664525u + 1013904223u;
            std::fill_n(j.ScanLine(y) + 3 * x, 3, std::uint8_t(seed >> 24)); // grey noise
        }
    j.Quality = 100;
    j.SaveToFile(dir / "big.jpg");
    EXPECT_GT(fs::file_size(dir / "big.jpg"), 100000u);
    TPicture back;
    back.LoadFromFile(dir / "big.jpg");
    ASSERT_EQ(back.Graphic().Width(), 512);
    ASSERT_EQ(back.Graphic().Height(), 512);
    int worst = 0;
    for (int y = 0; y < 512; ++y)
        for (std::size_t i = 0; i < j.RowBytes(); ++i)
            worst = std::max(worst, std::abs(back.Graphic().ScanLine(y)[i] - j.ScanLine(y)[i]));
    EXPECT_LE(worst, 8);
}
