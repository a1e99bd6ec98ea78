// The readers behind TPicture: BMP of our own, JPEG over libjpeg, PNG over libpng.
#include "Picture.h"
#include "PictureReaders.h"

#include "JpegStructure.h"
#include "PictureCompare.h"
#include "SampleData.h"
#include "TestFiles.h"
#include "TestPictures.h"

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

const std::string Data = SampleData();

TDibGraphic Load(const std::string& path) {
    TPicture p;
    p.LoadFromFile(path);
    return p.Graphic();
}

std::string LoadError(const std::string& path) {
    try {
        Load(path);
    } catch (const EInvalidGraphic& e) {
        return e.what();
    }
    return "(loaded)";
}

TPaletteEntry PixelAt(const TDibGraphic& g, int x, int y) {
    const std::uint8_t* p = g.ScanLine(y);
    if (g.PixelFormat() == TPixelFormat::pfTrueColor)
        return {p[3 * x], p[3 * x + 1], p[3 * x + 2]};
    return g.Palette.at(p[x]);
}

int MaxDifference(const TDibGraphic& a, const TDibGraphic& b) {
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const TPaletteEntry p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            worst = std::max({worst, std::abs(p.Red - q.Red), std::abs(p.Green - q.Green),
                              std::abs(p.Blue - q.Blue)});
        }
    return worst;
}

// The uncompressed original of libjpeg's test picture (binary PPM).
TDibGraphic LoadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w, h, max;
    in >> magic >> w >> h >> max;
    in.get();
    TDibGraphic g;
    g.SetSize(w, h, TPixelFormat::pfTrueColor);
    in.read(reinterpret_cast<char*>(g.ScanLine(0)), std::streamsize(g.RowBytes() * h));
    return g;
}

// A progressive scan script of exactly `count` scans (DC, then single AC bands).
std::vector<jpeg_scan_info> ManyScans(int count) {
    std::vector<jpeg_scan_info> s;
    s.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int k = 1; int(s.size()) < count && k <= 63; ++k)
        for (int c = 0; c < 3 && int(s.size()) < count; ++c)
            s.push_back({1, {c, 0, 0, 0}, k, k, 0, 0});
    return s;
}

} // namespace

TEST(PictureLoader, ChoosesTheReaderByExtensionWithoutRegardToCase) {
    TempDir dir;
    fs::copy_file(Data + "/libjpeg-turbo-testimages/testorig.jpg", dir / "a.JPG");
    fs::copy_file(Data + "/libjpeg-turbo-testimages/testorig.jpg", dir / "a.Jpeg");
    EXPECT_EQ(Load(dir / "a.JPG").Width(), 227);
    EXPECT_EQ(Load(dir / "a.Jpeg").Height(), 149);
    // Registered elsewhere or not at all, these extensions never decode, whatever the bytes.
    for (const char* name : {"x.gif", "x.jpe", "x.tif", "x.tiff", "x.tga", "x.pcx", "x.ico",
                             "x.wmf", "x", "dir.jpg/x"}) {
        fs::create_directories(fs::path(dir / name).parent_path());
        fs::copy_file(Data + "/libjpeg-turbo-testimages/testorig.jpg", dir / name);
        EXPECT_EQ(LoadError(dir / name).rfind("Unknown picture file extension", 0), 0u) << name;
    }
    EXPECT_EQ(LoadError(dir / "missing.png"), "Cannot open file " + (dir / "missing.png"));
}

// Names that are no regular files are unreadable pictures, found without waiting on them. A
// loader that blocks on the FIFOs is released after a few seconds by a writer that comes and
// goes, so the fault shows as a failure instead of a hang.
TEST(PictureLoader, SpecialFilesAreUnreadableWithoutBlocking) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.jpg").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo-target").c_str(), 0600), 0);
    fs::create_symlink(dir / "fifo-target", dir / "linked-fifo.png");
    fs::create_symlink("/dev/null", dir / "null.bmp");
    fs::create_symlink("/dev/zero", dir / "zero.jpeg");
    fs::create_directory(dir / "folder.jpg");
    const TBoundSocket sock(dir / "socket.png");
    ASSERT_GE(sock.Fd(), 0);

    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread release([&] {
        std::unique_lock lock(m);
        auto wait = std::chrono::milliseconds(3000);
        while (!cv.wait_for(lock, wait, [&] { return done; })) {
            for (const char* fifo : {"fifo.jpg", "fifo-target"})
                if (const int fd = ::open((dir / fifo).c_str(), O_RDWR | O_NONBLOCK); fd >= 0)
                    ::close(fd);
            wait = std::chrono::milliseconds(100);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    for (const char* name :
         {"fifo.jpg", "linked-fifo.png", "null.bmp", "zero.jpeg", "folder.jpg", "socket.png"})
        EXPECT_EQ(LoadError(dir / name), "Cannot open file " + (dir / name)) << name;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    {
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_one();
    release.join();

    EXPECT_LT(elapsed, std::chrono::seconds(3));

    // An empty regular file is still read, and refused by its reader.
    WriteTestBytes(dir / "empty.jpg", {});
    EXPECT_EQ(LoadError(dir / "empty.jpg"), "Empty input file");
}

TEST(PictureLoader, FromMemoryMatchesFromFile) {
    const auto bytes = ReadWholeFile(Data + "/pngsuite/basn2c08.png");
    TPicture p;
    p.LoadFromMemory(bytes.data(), bytes.size(), "PNG");
    EXPECT_EQ(MaxDifference(p.Graphic(), Load(Data + "/pngsuite/basn2c08.png")), 0);
    EXPECT_THROW(p.LoadFromMemory(bytes.data(), bytes.size(), "gif"), EInvalidGraphic);
    EXPECT_TRUE(p.Graphic().Empty());
}

// bmpsuite's "good" files: every one decodes, and the variants of one picture agree.
TEST(BmpReader, GoodSuiteDecodesAndVariantsAgree) {
    const std::string g = Data + "/bmpsuite/g/";
    for (const auto& entry : fs::directory_iterator(g)) {
        SCOPED_TRACE(entry.path().filename().string());
        const TDibGraphic pic = Load(entry.path());
        const bool oneBit = entry.path().filename().string().rfind("pal1", 0) == 0;
        EXPECT_EQ(pic.PixelFormat(),
                  oneBit ? TPixelFormat::pfBlackWhite : TPixelFormat::pfTrueColor);
        EXPECT_EQ(pic.XDpi, 96);
        EXPECT_EQ(pic.YDpi, 96);
        EXPECT_GE(pic.Width(), 124);
    }
    struct Case {
        const char* File;
        const char* Reference;
        int Tolerance;
    };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        const TDibGraphic a = Load(g + c.File), b = Load(g + c.Reference);
        ASSERT_EQ(a.Height(), b.Height());
        EXPECT_LE(MaxDifference(a, b), c.Tolerance);
    }
}

TEST(BmpReader, RowsPaddedAndOrderedAsStored) {
    TempDir dir;
    // 5 pixels wide: rows padded to 16 bytes; bottom-up storage.
    WriteTestBmp24(dir / "a.bmp", 5, 3, [](int x, int y) {
        return TestRgb{std::uint8_t(x * 50), std::uint8_t(y * 100), 7};
    });
    const TDibGraphic pic = Load(dir / "a.bmp");
    ASSERT_EQ(pic.Width(), 5);
    ASSERT_EQ(pic.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(PixelAt(pic, x, y),
                      (TPaletteEntry{std::uint8_t(x * 50), std::uint8_t(y * 100), 7}));
}

TEST(BmpReader, DamagedFilesFail) {
    TempDir dir;
    WriteTestBmp24(dir / "a.bmp", 64, 64, [](int, int) { return TestRgb{1, 2, 3}; });
    auto bytes = ReadWholeFile(dir / "a.bmp");
    auto truncated = bytes;
    truncated.resize(bytes.size() - 200);
    WriteTestBytes(dir / "short.bmp", truncated);
    EXPECT_NE(LoadError(dir / "short.bmp"), "(loaded)");
    auto huge = bytes; // 2^20 x 2^20 declared
    huge[18] = 0, huge[19] = 0, huge[20] = 0x10, huge[22] = 0, huge[23] = 0, huge[24] = 0x10;
    WriteTestBytes(dir / "huge.bmp", huge);
    EXPECT_NE(LoadError(dir / "huge.bmp"), "(loaded)");
    WriteTestBytes(dir / "empty.bmp", {});
    EXPECT_NE(LoadError(dir / "empty.bmp"), "(loaded)");
    // The "bad" suite must never crash; whatever decodes is a well-formed picture.
    for (const auto& entry : fs::directory_iterator(Data + "/bmpsuite/b")) {
        TPicture p;
        try {
            p.LoadFromFile(entry.path());
            EXPECT_GT(p.Graphic().Width(), 0);
        } catch (const EInvalidGraphic&) {
        }
    }
}

TEST(JpegReader, ColourAndGreyAtFullSize) {
    const std::string d = Data + "/libjpeg-turbo-testimages/";
    const TDibGraphic original = LoadPpm(d + "testorig.ppm");
    for (const char* name : {"testorig.jpg", "testimgint.jpg", "testimgari.jpg",
                             "derived/testorig_progressive.jpg", "derived/testorig_restart1.jpg",
                             "derived/testorig_444_q90.jpg", "derived/testorig_422.jpg"}) {
        SCOPED_TRACE(name);
        const TDibGraphic pic = Load(d + name);
        EXPECT_EQ(pic.PixelFormat(), TPixelFormat::pfTrueColor);
        ASSERT_EQ(pic.Width(), 227);
        ASSERT_EQ(pic.Height(), 149);
        EXPECT_GT(Psnr(pic, original), 30);
    }
    for (const char* name :
         {"derived/testorig_grey.jpg", "derived/testorig_grey_progressive.jpg"}) {
        const TDibGraphic pic = Load(d + name);
        EXPECT_EQ(pic.PixelFormat(), TPixelFormat::pfGrey256);
        EXPECT_EQ(pic.Palette, GreyPalette(256));
    }
    EXPECT_EQ(Load(d + "derived/testorig_rot90.jpg").Width(), 144);
    EXPECT_NE(LoadError(d + "monkey12.jpg"), "(loaded)");
}

TEST(JpegReader, ResolutionFromJfifDensity) {
    TempDir dir;
    struct Case {
        int Unit, X, Y, WantX, WantY;
    };
    const Case cases[] = {{1, 300, 300, 300, 300}, {2, 118, 118, 300, 300}, {1, 72, 150, 72, 150},
                          {0, 1, 1, 96, 96},       {2, 1, 3, 3, 8}, // 2.54 -> 3, 7.62 -> 8
                          {2, 25, 75, 64, 190},  // ties to even: 63.5 -> 64, 190.5 -> 190
                          {3, 300, 300, 96, 96}, // an unknown unit
                          {1, 0, 300, 96, 300}}; // a zero density states nothing
    for (const Case& c : cases) {
        TTestJpegOptions o;
        o.DensityUnit = c.Unit, o.XDensity = c.X, o.YDensity = c.Y;
        ASSERT_TRUE(WriteTestJpeg(dir / "d.jpg", 16, 16, o));
        const TDibGraphic pic = Load(dir / "d.jpg");
        EXPECT_EQ(pic.XDpi, c.WantX) << c.Unit << " " << c.X;
        EXPECT_EQ(pic.YDpi, c.WantY) << c.Unit << " " << c.Y;
    }
    // Without a JFIF marker (an Adobe file here) the screen resolution stands.
    EXPECT_EQ(Load(Data + "/libjpeg-turbo-testimages/testimgari.jpg").XDpi, 96);
}

TEST(JpegReader, RefusesCmykDamageAndOversizedFiles) {
    TempDir dir;
    TTestJpegOptions cmyk;
    cmyk.Space = JCS_CMYK;
    ASSERT_TRUE(WriteTestJpeg(dir / "cmyk.jpg", 32, 32, cmyk));
    EXPECT_NE(LoadError(dir / "cmyk.jpg"), "(loaded)");

    ASSERT_TRUE(WriteTestJpeg(dir / "ok.jpg", 64, 64, {}));
    auto bytes = ReadWholeFile(dir / "ok.jpg");
    auto truncated = bytes;
    truncated.resize(bytes.size() / 2);
    WriteTestBytes(dir / "short.jpg", truncated);
    EXPECT_NE(LoadError(dir / "short.jpg"), "(loaded)");

    // The frame claims 60000 x 60000 pixels: refused from the header.
    const JpegStructure s = ParseJpegStructure(bytes);
    ASSERT_TRUE(s.Valid);
    for (std::size_t i = 2; i + 8 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = 0xEA, bytes[i + 6] = 0x60, bytes[i + 7] = 0xEA, bytes[i + 8] = 0x60;
            break;
        }
    WriteTestBytes(dir / "huge.jpg", bytes);
    EXPECT_NE(LoadError(dir / "huge.jpg"), "(loaded)");
    WriteTestBytes(dir / "empty.jpg", {});
    EXPECT_NE(LoadError(dir / "empty.jpg"), "(loaded)");
}

TEST(JpegReader, ProgressiveScansLimited) {
    TempDir dir;
    for (int scans : {MaxJpegScans, MaxJpegScans + 1}) {
        TTestJpegOptions o;
        o.Scans = ManyScans(scans);
        ASSERT_TRUE(WriteTestJpeg(dir / "p.jpg", 32, 32, o));
        ASSERT_EQ(ParseJpegStructure(ReadWholeFile(dir / "p.jpg")).ScanCount, scans);
        if (scans <= MaxJpegScans)
            EXPECT_EQ(Load(dir / "p.jpg").Width(), 32);
        else
            EXPECT_NE(LoadError(dir / "p.jpg"), "(loaded)");
    }
}

TEST(PngReader, SuiteDecodesAndCorruptFilesFail) {
    const std::string d = Data + "/pngsuite/";
    for (const auto& entry : fs::directory_iterator(d)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string error = LoadError(entry.path());
        if (name[0] == 'x')
            EXPECT_NE(error, "(loaded)");
        else
            EXPECT_EQ(error, "(loaded)");
    }
    for (const char* name : {"xs1n0g01.png", "xs2n0g01.png", "xs4n0g01.png", "xs7n0g01.png",
                             "xcrn0g04.png", "xlfn0g04.png"})
        EXPECT_EQ(LoadError(d + name), "PNG file is not valid or corrupted") << name;
}

TEST(PngReader, PixelFormats) {
    const std::string d = Data + "/pngsuite/";
    struct Case {
        const char* File;
        TPixelFormat Format;
        std::size_t PaletteSize;
    };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        const TDibGraphic pic = Load(d + c.File);
        EXPECT_EQ(pic.PixelFormat(), c.Format) << c.File;
        EXPECT_EQ(pic.Palette.size(), c.PaletteSize) << c.File;
    }
}

// Grey pictures stored alike, with different gamma statements.
TEST(PngReader, GammaRule) {
    const std::string d = Data + "/libpng-testpngs/";
    const TDibGraphic srgb = Load(d + "gray-8-sRGB.png");
    struct Case {
        const char* File;
        double FileGamma; // 0: no correction
    };
    const Case cases[] = {{"gray-8.png", 0.5},
                          {"gray-8-1.8.png", 0.65909},
                          {"gray-8-linear.png", 1.0},
                          {"gray-8-sRGB.png", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        const TDibGraphic pic = Load(d + c.File);
        ASSERT_EQ(pic.Width(), srgb.Width());
        int worst = 0;
        for (int y = 0; y < pic.Height(); ++y)
            for (int x = 0; x < pic.Width(); ++x) {
                const double v = srgb.ScanLine(y)[x] / 255.0;
                const double want =
                    c.FileGamma ? 255 * std::pow(v, 1 / (c.FileGamma * 2.2)) : 255 * v;
                worst = std::max(worst, int(std::fabs(pic.ScanLine(y)[x] - want) + 0.5));
            }
        EXPECT_LE(worst, 1);
    }
    // A palette picture's colours follow the same rule, once, whatever the index depth.
    for (const char* bits : {"4", "8"}) {
        SCOPED_TRACE(bits);
        const TDibGraphic plain = Load(d + "palette-" + bits + ".png"),
                          stated = Load(d + "palette-" + bits + "-sRGB.png");
        ASSERT_EQ(plain.Palette.size(), stated.Palette.size());
        for (std::size_t i = 0; i < plain.Palette.size(); ++i) {
            const double v = stated.Palette[i].Red / 255.0;
            EXPECT_NEAR(plain.Palette[i].Red, 255 * std::pow(v, 1 / 1.1), 0.51) << i;
        }
    }
    // Interlacing changes nothing.
    const TDibGraphic plain = Load(Data + "/pngsuite/basn3p08.png"),
                      interlaced = Load(Data + "/pngsuite/basi3p08.png");
    EXPECT_EQ(plain.Palette, interlaced.Palette);
    // Two bits per sample or fewer: never corrected.
    EXPECT_EQ(MaxDifference(Load(d + "gray-2.png"), Load(d + "gray-2-sRGB.png")), 0);
}

TEST(PngReader, AlphaOverBackgroundChunkOrBlack) {
    const std::string d = Data + "/pngsuite/";
    const TDibGraphic black = Load(d + "bgan6a08.png"); // no bKGD
    const TDibGraphic white = Load(d + "bgwn6a08.png"); // white bKGD
    int transparent = 0, opaque = 0;
    for (int y = 0; y < black.Height(); ++y)
        for (int x = 0; x < black.Width(); ++x) {
            const TPaletteEntry b = PixelAt(black, x, y), w = PixelAt(white, x, y);
            ASSERT_GE(w.Red, b.Red);
            if (b == TPaletteEntry{0, 0, 0} && w == TPaletteEntry{255, 255, 255})
                ++transparent;
            if (b == w)
                ++opaque;
        }
    EXPECT_GT(transparent, 0);
    EXPECT_GT(opaque, 0);
}

TEST(PngReader, ResolutionFromPhysicalPixelSize) {
    const std::string d = Data + "/pngsuite/";
    // cdfn: 1 x 4 pixels per unit of unknown unit; cdun: 1000 pixels per metre.
    EXPECT_EQ(Load(d + "cdfn2c08.png").XDpi, 96);
    const TDibGraphic metre = Load(d + "cdun2c08.png");
    EXPECT_EQ(metre.XDpi, 25); // 1000 * 0.0254 = 25.4
    EXPECT_EQ(metre.YDpi, 25);
    EXPECT_EQ(Load(d + "basn2c08.png").XDpi, 96);
}

namespace {
int gWarnings = 0;
void CountWarning(const std::string&) {
    ++gWarnings;
}
} // namespace

TEST(PngReader, WarningsGoToTheInstalledHandlerOnly) {
    const std::string file = Data + "/libpng-testpngs/crashers/empty_ancillary_chunks.png";
    gWarnings = 0;
    SetPngWarningHandler(&CountWarning);
    EXPECT_EQ(LoadError(file), "(loaded)");
    SetPngWarningHandler(nullptr);
    EXPECT_GT(gWarnings, 0);
    const int seen = gWarnings;
    EXPECT_EQ(LoadError(file), "(loaded)");
    EXPECT_EQ(gWarnings, seen);
}

TEST(PictureLimits, PixelLimitRefusesFromTheHeader) {
    const std::uint64_t saved = MaxPicturePixels();
    SetMaxPicturePixels(32 * 32 - 1);
    const std::string d = Data + "/";
    EXPECT_NE(LoadError(d + "pngsuite/basn2c08.png"), "(loaded)");
    EXPECT_NE(LoadError(d + "bmpsuite/g/rgb24.bmp"), "(loaded)");
    EXPECT_NE(LoadError(d + "libjpeg-turbo-testimages/testorig.jpg"), "(loaded)");
    SetMaxPicturePixels(32 * 32);
    EXPECT_EQ(LoadError(d + "pngsuite/basn2c08.png"), "(loaded)");
    SetMaxPicturePixels(saved);
}

// A frame declaring far more blocks than its data could code is refused from the header.
TEST(JpegReader, DeclaredSizeCheckedAgainstTheData) {
    TempDir dir;
    for (bool progressive : {false, true}) {
        TTestJpegOptions o;
        if (progressive)
            o.Scans = ManyScans(10);
        ASSERT_TRUE(WriteTestJpeg(dir / "ok.jpg", 64, 64, o));
        auto bytes = ReadWholeFile(dir / "ok.jpg");
        EXPECT_EQ(Load(dir / "ok.jpg").Width(), 64);
        const int sof = progressive ? 0xC2 : 0xC0;
        for (std::size_t i = 2; i + 8 < bytes.size(); ++i)
            if (bytes[i] == 0xFF && bytes[i + 1] == sof) {
                bytes[i + 5] = 0x3E, bytes[i + 6] = 0x80; // 16000 x 16000, under the pixel limit
                bytes[i + 7] = 0x3E, bytes[i + 8] = 0x80;
                break;
            }
        // Refused before the picture is started, so before anything of its size exists.
        struct TStartSpy : TPictureSink {
            bool Started = false;
            bool Start(const TPictureInfo&) noexcept override { return Started = true; }
            bool Row(int, const std::uint8_t*) noexcept override { return true; }
        } spy;
        EXPECT_THROW(ReadJpeg(bytes.data(), bytes.size(), spy), EInvalidGraphic);
        EXPECT_FALSE(spy.Started) << progressive;
    }
}
