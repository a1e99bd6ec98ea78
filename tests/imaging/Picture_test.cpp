// The picture readers, each picture decoded whole: BMP of our own, JPEG over libjpeg, PNG over
// libpng.
#include "Picture.h"
#include "PictureReaders.h"

#include "HangLimit.h"
#include "JpegStructure.h"
#include "PictureCompare.h"
#include "SampleData.h"
#include "TestFiles.h"
#include "TestPictures.h"
#include "WholePicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Root of the sample picture collections, computed once when the test program starts.
const std::string kData = SampleData();

TDibGraphic Load(const std::string& Path) {
    return LoadWholePicture(Path);
}

// Returns the message of an EInvalidGraphic, or "(loaded)" on success; any other exception type
// escapes and fails the test.
std::string LoadError(const std::string& Path) {
    try {
        Load(Path);
    } catch (const EInvalidGraphic& E) {
        return E.what();
    }
    return "(loaded)";
}

// True colour is read as three bytes per pixel in entry order. Any other format is read as one
// byte per pixel used as a palette index, and Palette.at throws if that index is outside the
// palette.
TPaletteEntry PixelAt(const TDibGraphic& G, int X, int Y) {
    const std::uint8_t* P = G.ScanLine(Y);
    if (G.PixelFormat() == TPixelFormat::pfTrueColor) {
        return {P[3 * X], P[3 * X + 1], P[3 * X + 2]};
    }
    return G.Palette.at(P[X]);
}

// Walks A's dimensions only, so B must be at least as large; the result is the largest difference
// over all pixels and channels.
int MaxDifference(const TDibGraphic& A, const TDibGraphic& B) {
    int Worst = 0;
    for (int Y = 0; Y < A.Height(); ++Y) {
        for (int X = 0; X < A.Width(); ++X) {
            const TPaletteEntry P = PixelAt(A, X, Y), Q = PixelAt(B, X, Y);
            Worst = std::max({Worst, std::abs(P.Red - Q.Red), std::abs(P.Green - Q.Green),
                              std::abs(P.Blue - Q.Blue)});
        }
    }
    return Worst;
}

// The uncompressed original of libjpeg's test picture (binary PPM).
TDibGraphic LoadPpm(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::string Magic;
    int W, H, Max;
    In >> Magic >> W >> H >> Max;
    // Consumes the single whitespace byte after the maximum value, so the binary samples start at
    // the first pixel.
    In.get();
    TDibGraphic G;
    G.SetSize(W, H, TPixelFormat::pfTrueColor);
    In.read(reinterpret_cast<char*>(G.ScanLine(0)), std::streamsize(G.RowBytes() * H));
    return G;
}

// A progressive scan script of exactly `count` scans (DC, then single AC bands).
std::vector<jpeg_scan_info> ManyScans(int Count) {
    // The first scan codes the DC coefficients of all three components (Ss = Se = 0, no successive
    // approximation).
    std::vector<jpeg_scan_info> S;
    S.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    // Then one scan per component for each AC coefficient K, stopping at Count. For example, Count
    // 10 gives DC plus K = 1, 2 and 3 for three components each. The most the loop can build is 1
    // + 63·3 = 190 scans.
    for (int K = 1; int(S.size()) < Count && K <= 63; ++K) {
        for (int C = 0; C < 3 && int(S.size()) < Count; ++C) {
            S.push_back({1, {C, 0, 0, 0}, K, K, 0, 0});
        }
    }
    return S;
}

} // namespace

TEST(PictureLoader, ChoosesTheReaderByExtensionWithoutRegardToCase) {
    TempDir Dir;
    fs::copy_file(kData + "/libjpeg-turbo-testimages/testorig.jpg", Dir / "a.JPG");
    fs::copy_file(kData + "/libjpeg-turbo-testimages/testorig.jpg", Dir / "a.Jpeg");
    // The same file loads under both case variants of the extension; the libjpeg test picture is
    // 227 x 149.
    EXPECT_EQ(Load(Dir / "a.JPG").Width(), 227);
    EXPECT_EQ(Load(Dir / "a.Jpeg").Height(), 149);
    // Registered elsewhere or not at all, these extensions never decode, whatever the bytes.
    for (const char* Name : {"x.gif", "x.jpe", "x.tif", "x.tiff", "x.tga", "x.pcx", "x.ico",
                             "x.wmf", "x", "dir.jpg/x"}) {
        // "dir.jpg/x" needs its directory; the name itself has no extension even though its
        // directory ends in .jpg.
        fs::create_directories(fs::path(Dir / Name).parent_path());
        fs::copy_file(kData + "/libjpeg-turbo-testimages/testorig.jpg", Dir / Name);
        // rfind with position 0 matches only at the start, so this checks that the message begins
        // with this text.
        EXPECT_EQ(LoadError(Dir / Name).rfind("Unknown picture file extension", 0), 0u) << Name;
    }
    // A missing file fails at opening, before any extension-specific reading, with the full path
    // in the message.
    EXPECT_EQ(LoadError(Dir / "missing.png"), "Cannot open file " + (Dir / "missing.png"));
}

// Names that are no regular files are unreadable pictures, found without waiting on them. A
// loader that blocks on the FIFOs is released at the hang limit by a writer that comes and
// goes, so the fault shows as a failure instead of a hang.
TEST(PictureLoader, SpecialFilesAreUnreadableWithoutBlocking) {
    TempDir Dir;
    ASSERT_EQ(::mkfifo((Dir / "fifo.jpg").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((Dir / "fifo-target").c_str(), 0600), 0);
    fs::create_symlink(Dir / "fifo-target", Dir / "linked-fifo.png");
    fs::create_symlink("/dev/null", Dir / "null.bmp");
    fs::create_symlink("/dev/zero", Dir / "zero.jpeg");
    fs::create_directory(Dir / "folder.jpg");
    // The socket file must exist with a valid descriptor before the loads, or its case would just
    // test a missing file.
    const TBoundSocket Sock(Dir / "socket.png");
    ASSERT_GE(Sock.Fd(), 0);

    std::mutex M;
    std::condition_variable Cv;
    bool Done = false;
    bool Released = false;
    // Watchdog: if the loads have not finished within kHangLimit, it marks Released and opens each
    // FIFO read-write without blocking, then closes it. That releases a loader blocked opening the
    // FIFO, and it repeats every 100 ms until Done.
    std::thread Release([&] {
        std::unique_lock Lock(M);
        std::chrono::milliseconds Wait = kHangLimit;
        while (!Cv.wait_for(Lock, Wait, [&] { return Done; })) {
            Released = true;
            for (const char* Fifo : {"fifo.jpg", "fifo-target"}) {
                if (const int Fd = ::open((Dir / Fifo).c_str(), O_RDWR | O_NONBLOCK); Fd >= 0) {
                    ::close(Fd);
                }
            }
            Wait = std::chrono::milliseconds(100);
        }
    });
    for (const char* Name :
         {"fifo.jpg", "linked-fifo.png", "null.bmp", "zero.jpeg", "folder.jpg", "socket.png"}) {
        // FIFOs, devices, a directory and a socket all fail with the same open message as a
        // missing file.
        EXPECT_EQ(LoadError(Dir / Name), "Cannot open file " + (Dir / Name)) << Name;
    }
    {
        // Done is set under the mutex so the watchdog's predicate cannot miss it between check and
        // wait.
        std::lock_guard Lock(M);
        Done = true;
    }
    Cv.notify_one();
    Release.join();

    // If the watchdog ever had to act, some load blocked on a FIFO even though every message was
    // correct.
    EXPECT_FALSE(Released) << "a load waited on a FIFO until the writer came";

    // An empty regular file is still read, and refused by its reader.
    WriteTestBytes(Dir / "empty.jpg", {});
    // An empty regular file passes the open check and reaches the JPEG reader, whose message
    // differs from the open failure.
    EXPECT_EQ(LoadError(Dir / "empty.jpg"), "Empty input file");
}

TEST(PictureLoader, FromMemoryMatchesFromFile) {
    const auto Bytes = ReadWholeFile(kData + "/pngsuite/basn2c08.png");
    // The extension is given as "PNG" in upper case and is matched as for files; the memory result
    // must equal the file result exactly.
    const TDibGraphic P = LoadWholePicture(Bytes.data(), Bytes.size(), "PNG");
    EXPECT_EQ(MaxDifference(P, Load(kData + "/pngsuite/basn2c08.png")), 0);
    // An unknown extension is refused from memory too.
    EXPECT_THROW(LoadWholePicture(Bytes.data(), Bytes.size(), "gif"), EInvalidGraphic);
}

// bmpsuite's "good" files: every one decodes, and the variants of one picture agree.
TEST(BmpReader, GoodSuiteDecodesAndVariantsAgree) {
    const std::string G = kData + "/bmpsuite/g/";
    for (const auto& Entry : fs::directory_iterator(G)) {
        SCOPED_TRACE(Entry.path().filename().string());
        const TDibGraphic Pic = Load(Entry.path());
        // Files named pal1* decode as black and white; every other good file decodes as true
        // colour.
        const bool OneBit = Entry.path().filename().string().rfind("pal1", 0) == 0;
        EXPECT_EQ(Pic.PixelFormat(),
                  OneBit ? TPixelFormat::pfBlackWhite : TPixelFormat::pfTrueColor);
        // The default of 96 dpi holds across the whole good suite.
        EXPECT_EQ(Pic.XDpi, 96);
        EXPECT_EQ(Pic.YDpi, 96);
        EXPECT_GE(Pic.Width(), 124);
    }
    struct Case {
        const char* File;
        const char* Reference;
        int Tolerance;
    };
    // Each variant is compared with its reference picture. The 16-bit variants carry fewer bits
    // per channel than 24-bit ones, so they are allowed a difference of up to 4.
    const Case Cases[] = {
        {"pal8-0.bmp", "pal8.bmp", 0},        {"pal8os2.bmp", "pal8.bmp", 0},
        {"pal8rle.bmp", "pal8.bmp", 0},       {"pal8topdown.bmp", "pal8.bmp", 0},
        {"pal8v4.bmp", "pal8.bmp", 0},        {"pal8v5.bmp", "pal8.bmp", 0},
        {"pal4rle.bmp", "pal4.bmp", 0},       {"rgb24pal.bmp", "rgb24.bmp", 0},
        {"rgb32.bmp", "rgb24.bmp", 0},        {"rgb32bf.bmp", "rgb24.bmp", 0},
        {"rgb32bfdef.bmp", "rgb24.bmp", 0},   {"rgb16bfdef.bmp", "rgb16.bmp", 0},
        {"rgb16.bmp", "rgb24.bmp", 4},        {"rgb16-565.bmp", "rgb24.bmp", 4},
        {"rgb16-565pal.bmp", "rgb24.bmp", 4}, {"pal1wb.bmp", "pal1.bmp", 0},
        {"pal1bg.bmp", "pal1.bmp", 0}, // blue and green: the darker one black
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.File);
        const TDibGraphic A = Load(G + C.File), B = Load(G + C.Reference);
        // Heights must match; the comparison then runs over A's width.
        ASSERT_EQ(A.Height(), B.Height());
        EXPECT_LE(MaxDifference(A, B), C.Tolerance);
    }
}

TEST(BmpReader, RowsPaddedAndOrderedAsStored) {
    TempDir Dir;
    // 5 pixels wide: rows padded to 16 bytes; bottom-up storage.
    WriteTestBmp24(Dir / "a.bmp", 5, 3, [](int X, int Y) {
        return TestRgb{std::uint8_t(X * 50), std::uint8_t(Y * 100), 7};
    });
    const TDibGraphic Pic = Load(Dir / "a.bmp");
    ASSERT_EQ(Pic.Width(), 5);
    ASSERT_EQ(Pic.Height(), 3);
    for (int Y = 0; Y < 3; ++Y) {
        for (int X = 0; X < 5; ++X) {
            EXPECT_EQ(PixelAt(Pic, X, Y),
                      (TPaletteEntry{std::uint8_t(X * 50), std::uint8_t(Y * 100), 7}));
        }
    }
}

TEST(BmpReader, DamagedFilesFail) {
    TempDir Dir;
    WriteTestBmp24(Dir / "a.bmp", 64, 64, [](int, int) { return TestRgb{1, 2, 3}; });
    auto Bytes = ReadWholeFile(Dir / "a.bmp");
    auto Truncated = Bytes;
    // Cutting 200 bytes leaves the pixel data short of what the header declares.
    Truncated.resize(Bytes.size() - 200);
    WriteTestBytes(Dir / "short.bmp", Truncated);
    EXPECT_NE(LoadError(Dir / "short.bmp"), "(loaded)");
    auto Huge = Bytes; // 2^20 x 2^20 declared
    // In the BMP info header, width and height are little-endian 32-bit fields at offsets 18 and
    // 22. Setting byte 20 and byte 24 to 0x10, with bytes 21 and 25 already 0 from the 64 x 64
    // header, declares 2^20 x 2^20.
    Huge[18] = 0, Huge[19] = 0, Huge[20] = 0x10, Huge[22] = 0, Huge[23] = 0, Huge[24] = 0x10;
    WriteTestBytes(Dir / "huge.bmp", Huge);
    EXPECT_NE(LoadError(Dir / "huge.bmp"), "(loaded)");
    WriteTestBytes(Dir / "empty.bmp", {});
    EXPECT_NE(LoadError(Dir / "empty.bmp"), "(loaded)");
    // The "bad" suite must never crash; whatever decodes is a well-formed picture.
    for (const auto& Entry : fs::directory_iterator(kData + "/bmpsuite/b")) {
        // EInvalidGraphic is an accepted outcome; any other exception or a crash fails the test.
        try {
            EXPECT_GT(Load(Entry.path()).Width(), 0);
        } catch (const EInvalidGraphic&) {
        }
    }
}

TEST(JpegReader, ColourAndGreyAtFullSize) {
    const std::string D = kData + "/libjpeg-turbo-testimages/";
    const TDibGraphic Original = LoadPpm(D + "testorig.ppm");
    // Integer DCT, arithmetic coding, progressive, restart intervals, 4:4:4 and 4:2:2 variants
    // must all decode to the original's size and stay above 30 dB against the uncompressed PPM.
    for (const char* Name : {"testorig.jpg", "testimgint.jpg", "testimgari.jpg",
                             "derived/testorig_progressive.jpg", "derived/testorig_restart1.jpg",
                             "derived/testorig_444_q90.jpg", "derived/testorig_422.jpg"}) {
        SCOPED_TRACE(Name);
        const TDibGraphic Pic = Load(D + Name);
        EXPECT_EQ(Pic.PixelFormat(), TPixelFormat::pfTrueColor);
        ASSERT_EQ(Pic.Width(), 227);
        ASSERT_EQ(Pic.Height(), 149);
        EXPECT_GT(Psnr(Pic, Original), 30);
    }
    for (const char* Name :
         {"derived/testorig_grey.jpg", "derived/testorig_grey_progressive.jpg"}) {
        const TDibGraphic Pic = Load(D + Name);
        // Grey JPEGs become Grey256 with the 256-entry grey palette, not true colour.
        EXPECT_EQ(Pic.PixelFormat(), TPixelFormat::pfGrey256);
        EXPECT_EQ(Pic.Palette, GreyPalette(256));
    }
    EXPECT_EQ(Load(D + "derived/testorig_rot90.jpg").Width(), 144);
    EXPECT_NE(LoadError(D + "monkey12.jpg"), "(loaded)");
}

TEST(JpegReader, ResolutionFromJfifDensity) {
    TempDir Dir;
    struct Case {
        int Unit, X, Y, WantX, WantY;
    };
    // Unit 1 is dots per inch and is taken as is. Unit 2 is dots per centimetre, multiplied by
    // 2.54 and rounded: 118 gives 299.72, so 300. Unit 0 and unknown units give the 96 default.
    const Case Cases[] = {{1, 300, 300, 300, 300}, {2, 118, 118, 300, 300}, {1, 72, 150, 72, 150},
                          {0, 1, 1, 96, 96},       {2, 1, 3, 3, 8}, // 2.54 -> 3, 7.62 -> 8
                          {2, 25, 75, 64, 190},  // ties to even: 63.5 -> 64, 190.5 -> 190
                          {3, 300, 300, 96, 96}, // an unknown unit
                          {1, 0, 300, 96, 300}}; // a zero density states nothing
    for (const Case& C : Cases) {
        TTestJpegOptions O;
        O.DensityUnit = C.Unit, O.XDensity = C.X, O.YDensity = C.Y;
        ASSERT_TRUE(WriteTestJpeg(Dir / "d.jpg", 16, 16, O));
        const TDibGraphic Pic = Load(Dir / "d.jpg");
        EXPECT_EQ(Pic.XDpi, C.WantX) << C.Unit << " " << C.X;
        EXPECT_EQ(Pic.YDpi, C.WantY) << C.Unit << " " << C.Y;
    }
    // Without a JFIF marker (an Adobe file here) the screen resolution stands.
    EXPECT_EQ(Load(kData + "/libjpeg-turbo-testimages/testimgari.jpg").XDpi, 96);
}

TEST(JpegReader, RefusesCmykDamageAndOversizedFiles) {
    TempDir Dir;
    TTestJpegOptions Cmyk;
    Cmyk.Space = JCS_CMYK;
    ASSERT_TRUE(WriteTestJpeg(Dir / "cmyk.jpg", 32, 32, Cmyk));
    // CMYK files are refused, not converted.
    EXPECT_NE(LoadError(Dir / "cmyk.jpg"), "(loaded)");

    ASSERT_TRUE(WriteTestJpeg(Dir / "ok.jpg", 64, 64, {}));
    auto Bytes = ReadWholeFile(Dir / "ok.jpg");
    auto Truncated = Bytes;
    Truncated.resize(Bytes.size() / 2);
    WriteTestBytes(Dir / "short.jpg", Truncated);
    EXPECT_NE(LoadError(Dir / "short.jpg"), "(loaded)");

    // The frame claims 60000 x 60000 pixels: refused from the header.
    const JpegStructure S = ParseJpegStructure(Bytes);
    ASSERT_TRUE(S.Valid);
    // Starting at 2 skips the start-of-image marker. The search stops at the first baseline frame
    // header, where bytes I+5..I+6 hold the height and I+7..I+8 the width, big-endian.
    for (std::size_t I = 2; I + 8 < Bytes.size(); ++I) {
        if (Bytes[I] == 0xFF && Bytes[I + 1] == 0xC0) {
            Bytes[I + 5] = 0xEA, Bytes[I + 6] = 0x60, Bytes[I + 7] = 0xEA, Bytes[I + 8] = 0x60;
            break;
        }
    }
    WriteTestBytes(Dir / "huge.jpg", Bytes);
    EXPECT_NE(LoadError(Dir / "huge.jpg"), "(loaded)");
    WriteTestBytes(Dir / "empty.jpg", {});
    EXPECT_NE(LoadError(Dir / "empty.jpg"), "(loaded)");
}

TEST(JpegReader, ProgressiveScansLimited) {
    TempDir Dir;
    // The limit is inclusive: exactly kMaxJpegScans loads and one more is refused.
    for (int Scans : {kMaxJpegScans, kMaxJpegScans + 1}) {
        TTestJpegOptions O;
        O.Scans = ManyScans(Scans);
        ASSERT_TRUE(WriteTestJpeg(Dir / "p.jpg", 32, 32, O));
        // Confirms the file really has the intended number of scans, so a refusal cannot come from
        // a writer that produced fewer.
        ASSERT_EQ(ParseJpegStructure(ReadWholeFile(Dir / "p.jpg")).ScanCount, Scans);
        if (Scans <= kMaxJpegScans) {
            EXPECT_EQ(Load(Dir / "p.jpg").Width(), 32);
        } else {
            EXPECT_NE(LoadError(Dir / "p.jpg"), "(loaded)");
        }
    }
}

TEST(PngReader, SuiteDecodesAndCorruptFilesFail) {
    const std::string D = kData + "/pngsuite/";
    for (const auto& Entry : fs::directory_iterator(D)) {
        const std::string Name = Entry.path().filename().string();
        SCOPED_TRACE(Name);
        const std::string Error = LoadError(Entry.path());
        // In this collection, names beginning with 'x' are the files expected to fail; all others
        // must load.
        if (Name[0] == 'x') {
            EXPECT_NE(Error, "(loaded)");
        } else {
            EXPECT_EQ(Error, "(loaded)");
        }
    }
    // These six must fail with the reader's generic corruption message rather than any other
    // error.
    for (const char* Name : {"xs1n0g01.png", "xs2n0g01.png", "xs4n0g01.png", "xs7n0g01.png",
                             "xcrn0g04.png", "xlfn0g04.png"}) {
        EXPECT_EQ(LoadError(D + Name), "PNG file is not valid or corrupted") << Name;
    }
}

TEST(PngReader, PixelFormats) {
    const std::string D = kData + "/pngsuite/";
    struct Case {
        const char* File;
        TPixelFormat Format;
        std::size_t PaletteSize;
    };
    // Palettes of 1 bit become black and white, 2 and 4 bits Color16 with the file's palette size,
    // and 8 bits Color256. Grey of any depth, with or without alpha, becomes Grey256; RGB, RGBA
    // and a palette with transparency become true colour without a palette.
    const Case Cases[] = {
        {"basn3p01.png", TPixelFormat::pfBlackWhite, 2},
        {"basn3p02.png", TPixelFormat::pfColor16, 4},
        {"basn3p04.png", TPixelFormat::pfColor16, 16},
        {"basn3p08.png", TPixelFormat::pfColor256, 256},
        {"basn0g01.png", TPixelFormat::pfGrey256, 256},
        {"basn0g16.png", TPixelFormat::pfGrey256, 256},
        {"basn2c16.png", TPixelFormat::pfTrueColor, 0},
        {"basn6a08.png", TPixelFormat::pfTrueColor, 0},
        {"basn4a08.png", TPixelFormat::pfGrey256, 256},
        {"tbbn3p08.png", TPixelFormat::pfTrueColor, 0}, // palette with transparency
    };
    for (const Case& C : Cases) {
        const TDibGraphic Pic = Load(D + C.File);
        EXPECT_EQ(Pic.PixelFormat(), C.Format) << C.File;
        EXPECT_EQ(Pic.Palette.size(), C.PaletteSize) << C.File;
    }
}

// Grey pictures stored alike, with different gamma statements.
TEST(PngReader, GammaRule) {
    const std::string D = kData + "/libpng-testpngs/";
    // The sRGB file is taken as uncorrected, so it is the reference for the others.
    const TDibGraphic Srgb = Load(D + "gray-8-sRGB.png");
    struct Case {
        const char* File;
        double FileGamma; // 0: no correction
    };
    const Case Cases[] = {{"gray-8.png", 0.5},
                          {"gray-8-1.8.png", 0.65909},
                          {"gray-8-linear.png", 1.0},
                          {"gray-8-sRGB.png", 0}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.File);
        const TDibGraphic Pic = Load(D + C.File);
        ASSERT_EQ(Pic.Width(), Srgb.Width());
        int Worst = 0;
        for (int Y = 0; Y < Pic.Height(); ++Y) {
            for (int X = 0; X < Pic.Width(); ++X) {
                const double V = Srgb.ScanLine(Y)[X] / 255.0;
                // The expected value is 255·V^(1/(g·2.2)) for file gamma g. With g = 0.5 the
                // exponent is 1/1.1, so V = 0.5 gives about 0.533, i.e. 135.8. With g = 1.0 the
                // exponent is 1/2.2.
                const double Want =
                    C.FileGamma ? 255 * std::pow(V, 1 / (C.FileGamma * 2.2)) : 255 * V;
                // The difference is rounded to whole levels, and at most one level is allowed.
                Worst = std::max(Worst, int(std::fabs(Pic.ScanLine(Y)[X] - Want) + 0.5));
            }
        }
        EXPECT_LE(Worst, 1);
    }
    // A palette picture's colours follow the same rule, once, whatever the index depth.
    for (const char* Bits : {"4", "8"}) {
        SCOPED_TRACE(Bits);
        const TDibGraphic Plain = Load(D + "palette-" + Bits + ".png"),
                          Stated = Load(D + "palette-" + Bits + "-sRGB.png");
        ASSERT_EQ(Plain.Palette.size(), Stated.Palette.size());
        for (std::size_t I = 0; I < Plain.Palette.size(); ++I) {
            const double V = Stated.Palette[I].Red / 255.0;
            // The plain palette files are expected to be corrected with the same exponent 1/1.1 as
            // gray-8.png, applied once to each entry, within half a level.
            EXPECT_NEAR(Plain.Palette[I].Red, 255 * std::pow(V, 1 / 1.1), 0.51) << I;
        }
    }
    // Interlacing changes nothing.
    const TDibGraphic Plain = Load(kData + "/pngsuite/basn3p08.png"),
                      Interlaced = Load(kData + "/pngsuite/basi3p08.png");
    // The interlaced file must give exactly the same palette as the plain one.
    EXPECT_EQ(Plain.Palette, Interlaced.Palette);
    // Two bits per sample or fewer: never corrected.
    EXPECT_EQ(MaxDifference(Load(D + "gray-2.png"), Load(D + "gray-2-sRGB.png")), 0);
}

TEST(PngReader, AlphaOverBackgroundChunkOrBlack) {
    const std::string D = kData + "/pngsuite/";
    const TDibGraphic Black = Load(D + "bgan6a08.png"); // no bKGD
    const TDibGraphic White = Load(D + "bgwn6a08.png"); // white bKGD
    int Transparent = 0, Opaque = 0;
    for (int Y = 0; Y < Black.Height(); ++Y) {
        for (int X = 0; X < Black.Width(); ++X) {
            const TPaletteEntry B = PixelAt(Black, X, Y), W = PixelAt(White, X, Y);
            // The white background can only raise a channel, so White is never darker than Black.
            ASSERT_GE(W.Red, B.Red);
            // A pixel that is pure black over black and pure white over white is fully
            // transparent; a pixel equal in both files is opaque. Both kinds must occur.
            if (B == TPaletteEntry{0, 0, 0} && W == TPaletteEntry{255, 255, 255}) {
                ++Transparent;
            }
            if (B == W) {
                ++Opaque;
            }
        }
    }
    EXPECT_GT(Transparent, 0);
    EXPECT_GT(Opaque, 0);
}

TEST(PngReader, ResolutionFromPhysicalPixelSize) {
    const std::string D = kData + "/pngsuite/";
    // cdfn: 1 x 4 pixels per unit of unknown unit; cdun: 1000 pixels per metre.
    EXPECT_EQ(Load(D + "cdfn2c08.png").XDpi, 96);
    const TDibGraphic Metre = Load(D + "cdun2c08.png");
    // 25.4 dpi truncates or rounds to 25 on both axes.
    EXPECT_EQ(Metre.XDpi, 25); // 1000 * 0.0254 = 25.4
    EXPECT_EQ(Metre.YDpi, 25);
    EXPECT_EQ(Load(D + "basn2c08.png").XDpi, 96);
}

namespace {
// Counts calls to the handler; reset at the start of the test that uses it.
int WarningCount = 0;
void CountWarning(const std::string&) {
    ++WarningCount;
}
} // namespace

TEST(PngReader, WarningsGoToTheInstalledHandlerOnly) {
    const std::string File = kData + "/libpng-testpngs/crashers/empty_ancillary_chunks.png";
    WarningCount = 0;
    // Only while this handler is installed may warnings reach it. Once it is cleared, the same
    // file must load without adding to the count.
    SetPngWarningHandler(&CountWarning);
    EXPECT_EQ(LoadError(File), "(loaded)");
    SetPngWarningHandler(nullptr);
    EXPECT_GT(WarningCount, 0);
    const int Seen = WarningCount;
    EXPECT_EQ(LoadError(File), "(loaded)");
    EXPECT_EQ(WarningCount, Seen);
}

TEST(PictureLimits, PixelLimitRefusesFromTheHeader) {
    const std::uint64_t Saved = MaxPicturePixels();
    // 1023 pixels refuses a 32 x 32 PNG, as well as the larger BMP and JPEG, before their pixels
    // are decoded.
    SetMaxPicturePixels(32 * 32 - 1);
    const std::string D = kData + "/";
    EXPECT_NE(LoadError(D + "pngsuite/basn2c08.png"), "(loaded)");
    EXPECT_NE(LoadError(D + "bmpsuite/g/rgb24.bmp"), "(loaded)");
    EXPECT_NE(LoadError(D + "libjpeg-turbo-testimages/testorig.jpg"), "(loaded)");
    // At exactly 32·32 the PNG loads, so the limit is inclusive.
    SetMaxPicturePixels(32 * 32);
    EXPECT_EQ(LoadError(D + "pngsuite/basn2c08.png"), "(loaded)");
    // Non-fatal expectations above always let this line run, so the global limit is restored for
    // later tests.
    SetMaxPicturePixels(Saved);
}

// A frame declaring far more blocks than its data could code is refused from the header.
TEST(JpegReader, DeclaredSizeCheckedAgainstTheData) {
    TempDir Dir;
    for (bool Progressive : {false, true}) {
        TTestJpegOptions O;
        if (Progressive) {
            O.Scans = ManyScans(10);
        }
        ASSERT_TRUE(WriteTestJpeg(Dir / "ok.jpg", 64, 64, O));
        auto Bytes = ReadWholeFile(Dir / "ok.jpg");
        // The unpatched file must load, so a later refusal can only come from the patched size.
        EXPECT_EQ(Load(Dir / "ok.jpg").Width(), 64);
        const int Sof = Progressive ? 0xC2 : 0xC0;
        for (std::size_t I = 2; I + 8 < Bytes.size(); ++I) {
            if (Bytes[I] == 0xFF && Bytes[I + 1] == Sof) {
                // 0x3E80 is 16000 in both height and width.
                Bytes[I + 5] = 0x3E, Bytes[I + 6] = 0x80; // 16000 x 16000, under the pixel limit
                Bytes[I + 7] = 0x3E, Bytes[I + 8] = 0x80;
                break;
            }
        }
        // Refused before the picture is started, so before anything of its size exists.
        struct TStartSpy : TPictureSink {
            bool Started = false;
            bool Start(const TPictureInfo&) noexcept override { return Started = true; }
            bool Row(int, const std::uint8_t*) noexcept override { return true; }
        } Spy;
        TMemorySource Source(Bytes.data(), Bytes.size());
        EXPECT_THROW(ReadJpeg(Source, Spy), EInvalidGraphic);
        // The refusal must come before Start, while nothing of the declared size has been
        // allocated.
        EXPECT_FALSE(Spy.Started) << Progressive;
    }
}
