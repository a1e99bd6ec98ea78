// The JPEG writer: the file's structure parsed marker by marker, and its failures.
#include "JpegGraphic.h"
#include "JpegStructure.h"
#include "TestFiles.h"
#include "WholePicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Sizes G and fills every byte of each row, padding included, with (3·I + 5·Y) mod 256, so no two
// rows are alike; row 2, byte 4 gets 12 + 10 = 22.
void Fill(TDibGraphic& G, int W, int H, TPixelFormat Format) {
    G.SetSize(W, H, Format);
    for (int Y = 0; Y < H; ++Y) {
        for (std::size_t I = 0; I < G.RowBytes(); ++I) {
            G.ScanLine(Y)[I] = std::uint8_t((I * 3 + std::size_t(Y) * 5) & 255);
        }
    }
}

// Returns the message of any std::exception that SaveToFile throws, or "(saved)" when it returns
// normally, so a test can either match one exact text or just check that the save failed.
std::string SaveError(const TJpegGraphic& J, const std::string& Path) {
    try {
        J.SaveToFile(Path);
    } catch (const std::exception& E) { // a refused picture, or a file error
        return E.what();
    }
    return "(saved)";
}

// The APP0 payload must be 14 bytes: "JFIF" with its terminating zero, two version bytes, the
// unit, two big-endian densities and two thumbnail sizes. The loop then requires APP0 to be the
// first recorded marker, with no other APPn (0xE1 to 0xEF), no COM and no restart markers
// anywhere.
void ExpectJfif(const JpegStructure& S, int XDpi, int YDpi) {
    ASSERT_EQ(S.App0.size(), 14u);
    EXPECT_EQ(std::string(S.App0.begin(), S.App0.begin() + 5), std::string("JFIF\0", 5));
    EXPECT_EQ(S.App0[5], 1); // version 1.01
    EXPECT_EQ(S.App0[6], 1);
    EXPECT_EQ(S.App0[7], 1); // dots per inch
    EXPECT_EQ(S.App0[8] << 8 | S.App0[9], XDpi);
    EXPECT_EQ(S.App0[10] << 8 | S.App0[11], YDpi);
    EXPECT_EQ(S.Markers.front(), 0xE0);
    for (int M : S.Markers) {
        EXPECT_FALSE(M > 0xE0 && M <= 0xEF) << "APP" << (M - 0xE0);
        EXPECT_NE(M, 0xFE) << "COM";
    }
    EXPECT_FALSE(S.HasRestart);
}

// Three components: luma sampled 2 x 2 and both chroma 1 x 1 (4:2:0), luma on quantisation table 0
// and chroma on table 1.
void ExpectYCbCr420(const JpegStructure& S) {
    ASSERT_EQ(S.Components.size(), 3u);
    EXPECT_EQ(S.Components[0].H, 2);
    EXPECT_EQ(S.Components[0].V, 2);
    for (int C = 1; C < 3; ++C) {
        EXPECT_EQ(S.Components[std::size_t(C)].H, 1);
        EXPECT_EQ(S.Components[std::size_t(C)].V, 1);
        EXPECT_EQ(S.Components[std::size_t(C)].QuantTable, 1);
    }
    EXPECT_EQ(S.Components[0].QuantTable, 0);
}

} // namespace

TEST(JpegGraphic, DefaultsAreBaselineAtQuality80) {
    TempDir Dir;
    TJpegGraphic J;
    EXPECT_EQ(J.Quality, 80);
    EXPECT_FALSE(J.Progressive);
    Fill(J, 40, 30, TPixelFormat::pfTrueColor);
    J.SaveToFile(Dir / "a.jpg");
    const JpegStructure S = ParseJpegStructure(ReadWholeFile(Dir / "a.jpg"));
    ASSERT_TRUE(S.Valid);
    // 0xC0 is the baseline frame marker, and a baseline file carries a single scan.
    EXPECT_EQ(S.FrameMarker, 0xC0);
    EXPECT_EQ(S.ScanCount, 1);
    EXPECT_EQ(S.QuantTables[0], ScaledStandardTable(0, 80));
    EXPECT_EQ(S.QuantTables[1], ScaledStandardTable(1, 80));
    ExpectJfif(S, 96, 96);
    ExpectYCbCr420(S);
}

TEST(JpegGraphic, ProgressiveQuality85FileStructure) {
    TempDir Dir;
    // A grey source is checked against the same three-component 4:2:0 layout and reads back as
    // true colour, so the writer stores grey as colour.
    for (auto Format : {TPixelFormat::pfTrueColor, TPixelFormat::pfGrey256}) {
        TJpegGraphic J;
        Fill(J, 100, 75, Format);
        J.XDpi = 300;
        J.YDpi = 150;
        J.Quality = 85;
        J.Progressive = true;
        J.SaveToFile(Dir / "p.jpg");
        const JpegStructure S = ParseJpegStructure(ReadWholeFile(Dir / "p.jpg"));
        ASSERT_TRUE(S.Valid);
        EXPECT_EQ(S.FrameMarker, 0xC2);
        EXPECT_EQ(S.Width, 100);
        EXPECT_EQ(S.Height, 75);
        // Ten scans, whether the source is colour or grey.
        EXPECT_EQ(S.ScanCount, 10);
        EXPECT_EQ(S.QuantTables[0], ScaledStandardTable(0, 85));
        EXPECT_EQ(S.QuantTables[1], ScaledStandardTable(1, 85));
        ExpectJfif(S, 300, 150);
        ExpectYCbCr420(S);
        // And it reads back as the picture written.
        const TDibGraphic Back = LoadWholePicture(Dir / "p.jpg");
        EXPECT_EQ(Back.PixelFormat(), TPixelFormat::pfTrueColor);
        EXPECT_EQ(Back.XDpi, 300);
    }
}

TEST(JpegGraphic, DensityBeyond16BitsIsWrittenAs65535) {
    TempDir Dir;
    TJpegGraphic J;
    Fill(J, 8, 8, TPixelFormat::pfTrueColor);
    J.XDpi = 70000;
    J.YDpi = 65535;
    J.SaveToFile(Dir / "d.jpg");
    // 70000 does not fit the 16-bit density field and is written as 65535; the Y value, already
    // 65535, comes out unchanged.
    ExpectJfif(ParseJpegStructure(ReadWholeFile(Dir / "d.jpg")), 65535, 65535);
}

TEST(JpegGraphic, RefusesOtherFormatsAfterEmptyingTheFile) {
    TempDir Dir;
    for (auto Format : {TPixelFormat::pfBlackWhite, TPixelFormat::pfGrey16, TPixelFormat::pfColor16,
                        TPixelFormat::pfColor256}) {
        std::ofstream(Dir / "old.jpg") << "previous content";
        TJpegGraphic J;
        Fill(J, 8, 8, Format);
        // Each of these formats is refused, and the old content is gone: the file is emptied
        // before the format is checked.
        EXPECT_NE(SaveError(J, Dir / "old.jpg"), "(saved)");
        EXPECT_EQ(fs::file_size(Dir / "old.jpg"), 0u);
    }
    // A graphic never given a size is refused as well, yet its file is still created, empty.
    TJpegGraphic Empty;
    EXPECT_NE(SaveError(Empty, Dir / "empty.jpg"), "(saved)");
    ASSERT_TRUE(fs::exists(Dir / "empty.jpg"));
    EXPECT_EQ(fs::file_size(Dir / "empty.jpg"), 0u);
}

TEST(JpegGraphic, CreateAndWriteErrorsRaiseAndLeaveTheFileAsItWas) {
    TempDir Dir;
    std::ofstream(Dir / "file") << "x";
    TJpegGraphic J;
    Fill(J, 64, 64, TPixelFormat::pfTrueColor);
    // The path runs through a regular file, so creation fails, and the message names the full
    // path.
    EXPECT_EQ(SaveError(J, Dir / "file/t.jpg"), "Cannot create file " + (Dir / "file/t.jpg"));
    // A device is never opened to be written.
    EXPECT_EQ(SaveError(J, "/dev/full"), "Cannot create file /dev/full");

    // A write cut short by a file size limit leaves the old file whole.
    std::ofstream(Dir / "old.jpg") << "previous content";
    // The lambda yields 0 only when the save fails with the write error for this path, so
    // comparing to 0 checks that exact message under the 100-byte limit.
    EXPECT_EQ(WithFileSizeLimit(100,
                                [&] {
                                    return SaveError(J, Dir / "old.jpg") ==
                                                   "Unable to write to " + (Dir / "old.jpg")
                                               ? 0
                                               : 1;
                                }),
              0);
    std::ifstream Old(Dir / "old.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Old), {}), "previous content");
    // Only "file" and "old.jpg" remain, so no other file is left in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), {}), 2) << "no temporary left";
}

// A stream far beyond the writer's first buffer comes out whole.
TEST(JpegGraphic, LargeStreamReadsBack) {
    TempDir Dir;
    TJpegGraphic J;
    J.SetSize(512, 512, TPixelFormat::pfTrueColor);
    // A linear congruential generator whose top byte sets each pixel's grey, giving noise that
    // stays large even at quality 100.
    std::uint32_t Seed = 1;
    for (int Y = 0; Y < 512; ++Y) {
        for (int X = 0; X < 512; ++X) {
            Seed = Seed * 1664525u + 1013904223u;
            std::fill_n(J.ScanLine(Y) + 3 * X, 3, std::uint8_t(Seed >> 24)); // grey noise
        }
    }
    J.Quality = 100;
    J.SaveToFile(Dir / "big.jpg");
    EXPECT_GT(fs::file_size(Dir / "big.jpg"), 100000u);
    const TDibGraphic Back = LoadWholePicture(Dir / "big.jpg");
    ASSERT_EQ(Back.Width(), 512);
    ASSERT_EQ(Back.Height(), 512);
    int Worst = 0;
    for (int Y = 0; Y < 512; ++Y) {
        for (std::size_t I = 0; I < J.RowBytes(); ++I) {
            Worst = std::max(Worst, std::abs(Back.ScanLine(Y)[I] - J.ScanLine(Y)[I]));
        }
    }
    // Every byte of the decoded picture must lie within 8 of the byte written.
    EXPECT_LE(Worst, 8);
}
