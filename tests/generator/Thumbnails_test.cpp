// The fit rule and the thumbnail files: sizes, file structure, and every way of failing.
#include "Thumbnails.h"

#include "ImageFormatTransform.h"
#include "JpegGraphic.h"
#include "ResizeTransform.h"

#include "JpegStructure.h"
#include "SampleData.h"
#include "TestFiles.h"
#include "TestPictures.h"
#include "WholePicture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <jpeglib.h>
#include <png.h>

namespace fs = std::filesystem;

namespace {

// Tests the fit rule and the thumbnail maker. FitSizeToBox is checked against a table and against
// a double-precision copy of the rule. Thumbnails made from sample files and from generated
// pictures are parsed for frame, sampling, tables, scans and the JFIF marker. They are also
// compared byte for byte with the same load, fit, resample, convert and save steps run by hand.
// Failing sources and destinations check that the old file stays and that WriteError is empty for
// a picture fault and names the file for a write fault. kData, the sample folder root, is read
// once when the file's statics are set up.
const std::string kData = SampleData();

// The double-precision version of the fit rule, for the table's last column.
void FitWithDouble(int& W, int& H, int MaxW, int MaxH) {
    // Scales by width first, truncating. Only when the resulting height H1 exceeds MaxH does it
    // scale W1 and H1 again by MaxH / H1. For 51 x 76 in 100 x 100 this gives 67 x 100, where
    // FitSizeToBox gives 67 x 99. For 1000 x 1 in 100 x 0, H1 is int(0.1) = 0, so the second step
    // is skipped and the result is 100 x 0.
    const double R = double(MaxW) / W;
    const int W1 = int(R * W), H1 = int(R * H);
    if (MaxH < H1) {
        const double Q = double(MaxH) / H1;
        H = int(Q * H1);
        W = int(Q * W1);
    } else {
        W = W1;
        H = H1;
    }
}

void WriteGradientBmp(const std::string& Path, int W, int H) {
    // Red rises with X and green with Y, with blue fixed at 90, so a resample changes pixels in
    // both directions. X * 255 / W stays below 255 because X < W.
    WriteTestBmp24(Path, W, H, [W, H](int X, int Y) {
        return TestRgb{std::uint8_t(X * 255 / W), std::uint8_t(Y * 255 / H), 90};
    });
}

// The explicit road of the thumbnail maker, step by step, for comparison.
void ThumbnailByHand(const std::string& Src, const std::string& Dst, int Box,
                     TDibGraphic* Resized = nullptr) {
    // Mirrors the maker's steps so its output can be compared byte for byte.
    TDibGraphic Dib = LoadWholePicture(Src);
    int W = Dib.Width(), H = Dib.Height();
    FitSizeToBox(W, H, Box, Box);
    TJpegGraphic Jpeg;
    TResizeTransform Resize;
    Resize.TargetWidth = W;
    Resize.TargetHeight = H;
    // Assigning through the TDibGraphic base replaces only the pixels and keeps Jpeg's encoder
    // fields. Resized is copied before the true-colour conversion, so the caller still sees the
    // palette form.
    static_cast<TDibGraphic&>(Jpeg) = ResampleWholePicture(Resize, Dib);
    if (Resized) {
        *Resized = Jpeg;
    }
    TImageFormatTransform(TPixelFormat::pfTrueColor).Apply(Jpeg);
    Jpeg.Quality = 85;
    Jpeg.Progressive = true;
    Jpeg.SaveToFile(Dst);
}

void ExpectThumbnailFile(const std::string& Path, int W, int H, int XDpi, int YDpi) {
    // Expects a progressive frame (0xC2) with 4:2:0 sampling, standard tables scaled for quality
    // 85, ten scans, no restart markers, one APP marker that is JFIF and comes first, and no COM.
    const JpegStructure S = ParseJpegStructure(ReadWholeFile(Path));
    ASSERT_TRUE(S.Valid) << Path;
    EXPECT_EQ(S.FrameMarker, 0xC2);
    EXPECT_EQ(S.Width, W);
    EXPECT_EQ(S.Height, H);
    ASSERT_EQ(S.Components.size(), 3u);
    // H * 10 + V packs each component's sampling factors into one number: 22 means 2 x 2 for luma,
    // 11 means 1 x 1 for chroma.
    EXPECT_EQ(S.Components[0].H * 10 + S.Components[0].V, 22);
    EXPECT_EQ(S.Components[1].H * 10 + S.Components[1].V, 11);
    EXPECT_EQ(S.Components[2].H * 10 + S.Components[2].V, 11);
    EXPECT_EQ(S.QuantTables[0], ScaledStandardTable(0, 85));
    EXPECT_EQ(S.QuantTables[1], ScaledStandardTable(1, 85));
    EXPECT_EQ(S.ScanCount, 10);
    EXPECT_FALSE(S.HasRestart);
    ASSERT_FALSE(S.Markers.empty());
    EXPECT_EQ(S.Markers.front(), 0xE0) << "JFIF marker first";
    // The 14 APP0 bytes are "JFIF\0", the version bytes (1, 1 gives 101), the unit (1 is dots per
    // inch), two big-endian densities and two thumbnail sizes.
    ASSERT_EQ(S.App0.size(), 14u);
    EXPECT_EQ(std::string(S.App0.begin(), S.App0.begin() + 5), std::string("JFIF\0", 5));
    EXPECT_EQ(S.App0[5] * 100 + S.App0[6], 101);
    EXPECT_EQ(S.App0[7], 1);
    EXPECT_EQ(S.App0[8] << 8 | S.App0[9], XDpi);
    EXPECT_EQ(S.App0[10] << 8 | S.App0[11], YDpi);
    int App = 0;
    for (int M : S.Markers) {
        App += M >= 0xE0 && M <= 0xEF;
        EXPECT_NE(M, 0xFE) << "COM";
    }
    EXPECT_EQ(App, 1);
}

TDibGraphic Decode(const std::string& Path) {
    return LoadWholePicture(Path);
}

} // namespace

TEST(FitSizeToBox, TableOfTheFitRule) {
    struct Row {
        // Columns: source size, box, FitSizeToBox result, FitWithDouble result. Rows such as 51 x
        // 76 and 161 x 100 show where the two roundings part.
        int W, H, BoxW, BoxH, FitW, FitH, DoubleW, DoubleH;
    };
    const Row Rows[] = {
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
    for (const Row& R : Rows) {
        std::int32_t W = R.W, H = R.H;
        FitSizeToBox(W, H, R.BoxW, R.BoxH);
        EXPECT_EQ(W, R.FitW) << R.W << "x" << R.H << " in " << R.BoxW << "x" << R.BoxH;
        EXPECT_EQ(H, R.FitH) << R.W << "x" << R.H << " in " << R.BoxW << "x" << R.BoxH;
        int Dw = R.W, Dh = R.H;
        FitWithDouble(Dw, Dh, R.BoxW, R.BoxH);
        EXPECT_EQ(Dw, R.DoubleW) << "double " << R.W << "x" << R.H;
        EXPECT_EQ(Dh, R.DoubleH) << "double " << R.W << "x" << R.H;
    }
}

TEST(FitSizeToBox, WidthZeroRaisesTheDivisionError) {
    std::int32_t W = 0, H = 480;
    // A zero width divides by zero. With a zero box width as well, 0 / 0 raises the
    // invalid-operation error instead.
    EXPECT_THROW(FitSizeToBox(W, H, 100, 100), EZeroDivide);
    W = 0;
    EXPECT_THROW(FitSizeToBox(W, H, 0, 100), EInvalidOp);
    // Extreme values stay defined: 32-bit wrap-around, no undefined behaviour.
    W = 1, H = 2147483647;
    FitSizeToBox(W, H, 2147483647, 2147483647);
    EXPECT_EQ(W, 2147483647);
}

TEST(CreateThumbnail, ColourGreyAlphaPaletteAndBlackWhiteSources) {
    TempDir Dir;
    const std::string J = kData + "/libjpeg-turbo-testimages/";
    // A picture with transparent right half: red there, but fully transparent.
    {
        // Row-major RGBA, four bytes a pixel. The left 20 columns are opaque white, the right 20
        // are red with alpha 0.
        std::vector<std::uint8_t> Rgba(40 * 40 * 4);
        for (int Y = 0; Y < 40; ++Y) {
            for (int X = 0; X < 40; ++X) {
                std::uint8_t* P = &Rgba[std::size_t(Y * 40 + X) * 4];
                if (X < 20) {
                    P[0] = P[1] = P[2] = P[3] = 255;
                } else {
                    P[0] = 255, P[1] = P[2] = P[3] = 0;
                }
            }
        }
        png_image Image{};
        // png_image_write_to_file needs version, size and format set. A row stride of 0 means the
        // rows are packed.
        Image.version = PNG_IMAGE_VERSION;
        Image.width = Image.height = 40;
        Image.format = PNG_FORMAT_RGBA;
        ASSERT_TRUE(png_image_write_to_file(&Image, (Dir / "alpha.png").c_str(), 0, Rgba.data(), 0,
                                            nullptr));
    }
    struct Case {
        std::string Src;
        int W, H;
    };
    // Fitted sizes expected in a 100 x 100 box: colour and grey JPEG, the generated alpha PNG, a
    // palette PNG, and a 1-bit BMP.
    const Case Cases[] = {
        {J + "testorig.jpg", 100, 65},
        {J + "derived/testorig_grey.jpg", 100, 65},
        {Dir / "alpha.png", 100, 100},
        {kData + "/pngsuite/basn3p04.png", 100, 100},
        {kData + "/bmpsuite/g/pal1.bmp", 100, 50},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Src);
        ASSERT_TRUE(CreateThumbnail(C.Src, Dir / "t.jpg", 100, 100));
        ExpectThumbnailFile(Dir / "t.jpg", C.W, C.H, 96, 96);
        // The same bytes as the maker's steps taken by hand.
        TDibGraphic Resized;
        ThumbnailByHand(C.Src, Dir / "byhand.jpg", 100, &Resized);
        EXPECT_EQ(ReadWholeFile(Dir / "t.jpg"), ReadWholeFile(Dir / "byhand.jpg"));
        // Before encoding, a palette source's thumbnail holds only the source's colours.
        const TDibGraphic Source = Decode(C.Src);
        EXPECT_EQ(Resized.PixelFormat(), Source.PixelFormat());
        // A palette source must keep its palette through the resample, and every index must stay
        // inside it.
        if (Source.PixelFormat() != TPixelFormat::pfTrueColor) {
            EXPECT_EQ(Resized.Palette, Source.Palette);
            for (int Y = 0; Y < Resized.Height(); ++Y) {
                for (int X = 0; X < Resized.Width(); ++X) {
                    ASSERT_LT(Resized.ScanLine(Y)[X], Source.Palette.size());
                }
            }
        }
    }
    // Transparent parts come out black, the opaque half white.
    ASSERT_TRUE(CreateThumbnail(Dir / "alpha.png", Dir / "a.jpg", 100, 100));
    const TDibGraphic A = Decode(Dir / "a.jpg");
    // Row 50 of the decoded thumbnail: pixel 10 lies in the opaque half, pixel 90 in the
    // transparent half.
    const std::uint8_t* Row = A.ScanLine(50);
    EXPECT_GT(Row[3 * 10], 240);
    EXPECT_LT(Row[3 * 90], 12);
    EXPECT_LT(Row[3 * 90 + 1], 12);
}

TEST(CreateThumbnail, FittedSizesAndZeroSides) {
    TempDir Dir;
    struct Case {
        int W, H, FitW, FitH;
    };
    const Case Cases[] = {
        {640, 480, 100, 75}, {50, 50, 100, 100}, {51, 76, 67, 99}, {149, 100, 99, 67}};
    for (const Case& C : Cases) {
        WriteGradientBmp(Dir / "s.bmp", C.W, C.H);
        ASSERT_TRUE(CreateThumbnail(Dir / "s.bmp", Dir / "s.jpg", 100, 100));
        ExpectThumbnailFile(Dir / "s.jpg", C.FitW, C.FitH, 96, 96);
    }
}

TEST(CreateThumbnail, DensityOfTheSourceInDotsPerInch) {
    TempDir Dir;
    TJpegGraphic Src;
    Src.SetSize(64, 48, TPixelFormat::pfTrueColor);
    for (int Y = 0; Y < 48; ++Y) {
        std::fill(Src.ScanLine(Y), Src.ScanLine(Y) + Src.RowBytes(), std::uint8_t(Y * 5));
    }
    // A 300 dpi source must pass its density into the thumbnail's JFIF marker.
    Src.XDpi = Src.YDpi = 300;
    Src.SaveToFile(Dir / "dpi.jpg");
    ASSERT_TRUE(CreateThumbnail(Dir / "dpi.jpg", Dir / "t1.jpg", 100, 100));
    ExpectThumbnailFile(Dir / "t1.jpg", 100, 75, 300, 300);
    // 118 dots per centimetre: unit 2 and densities patched into the JFIF marker.
    auto Bytes = ReadWholeFile(Dir / "dpi.jpg");
    // The saved file begins FF D8 FF E0. After the length and "JFIF\0" and the version, byte 13 is
    // the unit and bytes 14 to 17 are the two densities. 118 dots per centimetre times 2.54 is
    // about 299.7, which must come out as 300 dpi.
    ASSERT_EQ(Bytes[3], 0xE0);
    Bytes[13] = 2;
    Bytes[14] = 0, Bytes[15] = 118, Bytes[16] = 0, Bytes[17] = 118;
    WriteTestBytes(Dir / "dpcm.jpg", Bytes);
    ASSERT_TRUE(CreateThumbnail(Dir / "dpcm.jpg", Dir / "t2.jpg", 100, 100));
    ExpectThumbnailFile(Dir / "t2.jpg", 100, 75, 300, 300);
}

TEST(CreateThumbnail, UnreadablePicturesLeaveDstUntouched) {
    TempDir Dir;
    const std::string Jpeg = kData + "/libjpeg-turbo-testimages/testorig.jpg";
    fs::copy_file(Jpeg, Dir / "x.gif");
    WriteTestFile(Dir / "nosig.png", "this is not a PNG file at all");
    TTestJpegOptions Cmyk;
    Cmyk.Space = JCS_CMYK;
    ASSERT_TRUE(WriteTestJpeg(Dir / "cmyk.jpg", 16, 16, Cmyk));
    auto Damaged = ReadWholeFile(Jpeg);
    Damaged.resize(Damaged.size() / 3);
    WriteTestBytes(Dir / "damaged.jpg", Damaged);
    // The six sources fail in different ways: JPEG bytes under a .gif name, no signature, CMYK, a
    // file cut to a third, a 1000 x 12 picture fitting to 100 x 1, and a missing file.
    WriteGradientBmp(Dir / "thin.bmp", 1000, 12); // fits to 100 x 1: resize refused
    for (const char* Name :
         {"x.gif", "nosig.png", "cmyk.jpg", "damaged.jpg", "thin.bmp", "missing.jpg"}) {
        WriteTestFile(Dir / "dst.jpg", "old thumbnail");
        // Preset to a non-empty value to prove the call sets WriteError to empty on a picture
        // fault.
        std::string WriteError = "not cleared";
        EXPECT_FALSE(CreateThumbnail(Dir / Name, Dir / "dst.jpg", 100, 100, &WriteError)) << Name;
        EXPECT_EQ(ReadTestFile(Dir / "dst.jpg"), "old thumbnail") << Name;
        EXPECT_EQ(WriteError, "") << Name << ": the picture, not the file, failed";
    }
}

TEST(CreateThumbnail, AThumbnailFileThatCannotBeWrittenIsToldApartAndLeftAsItWas) {
    TempDir Dir;
    const std::string Jpeg = kData + "/libjpeg-turbo-testimages/testorig.jpg";
    fs::create_directory(Dir / "folder.jpg");
    ASSERT_EQ(mkfifo((Dir / "fifo.jpg").c_str(), 0644), 0);
    // Three destinations that cannot be opened: a missing folder, a directory and a FIFO. Each
    // must give the "Cannot create file" text and stay as it was.
    for (const std::string& Dst :
         {Dir / "no/such/folder.jpg", Dir / "folder.jpg", Dir / "fifo.jpg"}) {
        std::string WriteError;
        EXPECT_FALSE(CreateThumbnail(Jpeg, Dst, 100, 100, &WriteError)) << Dst;
        EXPECT_EQ(WriteError, "Cannot create file " + Dst);
    }
    EXPECT_TRUE(fs::is_fifo(Dir / "fifo.jpg"));
    EXPECT_TRUE(fs::is_directory(Dir / "folder.jpg"));

    // A write that fails half-way (a file size limit) leaves the old thumbnail.
    WriteTestFile(Dir / "dst.jpg", "old thumbnail");
    // The 200-byte limit makes the write stop part-way. The child returns 0 only when the call
    // fails with the "Unable to write to" text.
    EXPECT_EQ(WithFileSizeLimit(200,
                                [&] {
                                    std::string WriteError;
                                    const bool Made = CreateThumbnail(Jpeg, Dir / "dst.jpg", 100,
                                                                      100, &WriteError);
                                    return !Made && WriteError ==
                                                        "Unable to write to " + (Dir / "dst.jpg")
                                               ? 0
                                               : 1;
                                }),
              0);
    EXPECT_EQ(ReadTestFile(Dir / "dst.jpg"), "old thumbnail");

    // A link under the thumbnail's name is replaced, never written through.
    WriteTestFile(Dir / "outside.jpg", "not the album's");
    // Dst is a symlink to another file. The thumbnail must replace the link itself and leave
    // outside.jpg unchanged.
    fs::create_symlink(Dir / "outside.jpg", Dir / "link.jpg");
    ASSERT_TRUE(CreateThumbnail(Jpeg, Dir / "link.jpg", 100, 100));
    EXPECT_FALSE(fs::is_symlink(Dir / "link.jpg"));
    ExpectThumbnailFile(Dir / "link.jpg", 100, 65, 96, 96);
    EXPECT_EQ(ReadTestFile(Dir / "outside.jpg"), "not the album's");
}

TEST(CreateThumbnail, ZeroSideFitLeavesAnEmptyFile) {
    TempDir Dir;
    // 1000 x 1 fits to 100 x 0. The call fails with an empty WriteError but still leaves a
    // zero-length file, whether it replaces an old thumbnail or creates a new one.
    WriteGradientBmp(Dir / "line.bmp", 1000, 1); // fits to 100 x 0
    WriteTestFile(Dir / "dst.jpg", "old thumbnail");
    std::string WriteError;
    EXPECT_FALSE(CreateThumbnail(Dir / "line.bmp", Dir / "dst.jpg", 100, 100, &WriteError));
    EXPECT_EQ(WriteError, "") << "an empty picture, not a file error";
    ASSERT_TRUE(fs::exists(Dir / "dst.jpg"));
    EXPECT_EQ(fs::file_size(Dir / "dst.jpg"), 0u);
    EXPECT_FALSE(CreateThumbnail(Dir / "line.bmp", Dir / "new.jpg", 100, 100));
    EXPECT_EQ(fs::file_size(Dir / "new.jpg"), 0u);
}

TEST(CreateThumbnail, SecondCallReplacesTheFirstThumbnail) {
    TempDir Dir;
    // 300 x 100 fits to 100 x 33 (100 * 100 / 300 truncated), and 100 x 300 to 33 x 100. The
    // second call must fully overwrite the first thumbnail.
    WriteGradientBmp(Dir / "wide.bmp", 300, 100);
    WriteGradientBmp(Dir / "tall.bmp", 100, 300);
    ASSERT_TRUE(CreateThumbnail(Dir / "wide.bmp", Dir / "t.jpg", 100, 100));
    ExpectThumbnailFile(Dir / "t.jpg", 100, 33, 96, 96);
    ASSERT_TRUE(CreateThumbnail(Dir / "tall.bmp", Dir / "t.jpg", 100, 100));
    ExpectThumbnailFile(Dir / "t.jpg", 33, 100, 96, 96);
}
