// Every sample picture through the thumbnail maker and through the editor preview's decode
// and resample, each with its expected outcome, and pictures that declare a huge size.
// Run under the sanitizers by `make test-sanitize`.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "HangLimit.h"
#include "SampleData.h"
#include "TestFiles.h"
#include "Thumbnails.h"
#include "WholePicture.h"

namespace fs = std::filesystem;

namespace {

// The files that must give no thumbnail and no preview, besides the bmpsuite table below:
// the corrupt PNGs, the 12-bit JPEG, and pictures of 256 x 1 pixels, which fit into a box
// with a side below 2 pixels that cannot be resampled.
bool MustFail(const std::string& Rel) {
    const std::string Name = fs::path(Rel).filename().string();
    if (Rel.rfind("pngsuite/x", 0) == 0) {
        return true;
    }
    if (Rel.rfind("libpng-testpngs/crashers/", 0) == 0) {
        return Name != "empty_ancillary_chunks.png";
    }
    static const std::set<std::string> Thin = {"badpal/regression-palette-8.png",
                                               "badpal/small-palette-8.png",
                                               "gray-8-1.8-tRNS.png",
                                               "gray-8-1.8.png",
                                               "gray-8-linear-tRNS.png",
                                               "gray-8-linear.png",
                                               "gray-8-sRGB-tRNS.png",
                                               "gray-8-sRGB.png",
                                               "gray-8-tRNS.png",
                                               "gray-8.png",
                                               "palette-8-1.8-tRNS.png",
                                               "palette-8-1.8.png",
                                               "palette-8-linear-tRNS.png",
                                               "palette-8-linear.png",
                                               "palette-8-sRGB-tRNS.png",
                                               "palette-8-sRGB.png",
                                               "palette-8-tRNS.png",
                                               "palette-8.png"};
    if (Rel.rfind("libpng-testpngs/", 0) == 0) {
        return Thin.count(Rel.substr(std::string("libpng-testpngs/").size())) != 0;
    }
    return Rel == "libjpeg-turbo-testimages/monkey12.jpg";
}

// bmpsuite's questionable, bad and array files: whether each decodes (thumbnail and
// preview alike). A bad file decodes only when its fault is a resolution, which the reader
// does not use (baddens1/2: positive but absurd densities).
const std::map<std::string, bool> kBmpVariants = {
    {"b/badbitcount.bmp", false},
    {"b/badbitssize.bmp", false},
    {"b/baddens1.bmp", true},
    {"b/baddens2.bmp", true},
    {"b/badfilesize.bmp", false},
    {"b/badheadersize.bmp", false},
    {"b/badpalettesize.bmp", false},
    {"b/badplanes.bmp", false},
    {"b/badrle.bmp", false},
    {"b/badrle4.bmp", false},
    {"b/badrle4bis.bmp", false},
    {"b/badrle4ter.bmp", false},
    {"b/badrlebis.bmp", false},
    {"b/badrleter.bmp", false},
    {"b/badwidth.bmp", false},
    {"b/pal8badindex.bmp", false},
    {"b/reallybig.bmp", false},
    {"b/rgb16-880.bmp", false},
    {"b/rletopdown.bmp", false},
    {"b/shortfile.bmp", false},
    {"q/pal1huffmsb.bmp", false},
    {"q/pal1p1.bmp", true},
    {"q/pal2.bmp", true},
    {"q/pal2color.bmp", true},
    {"q/pal4rlecut.bmp", true},
    {"q/pal4rletrns.bmp", true},
    {"q/pal8offs.bmp", true},
    {"q/pal8os2-hs.bmp", true},
    {"q/pal8os2-sz.bmp", true},
    {"q/pal8os2sp.bmp", true},
    {"q/pal8os2v2-16.bmp", true},
    {"q/pal8os2v2-40sz.bmp", true},
    {"q/pal8os2v2-sz.bmp", true},
    {"q/pal8os2v2.bmp", true},
    {"q/pal8oversizepal.bmp", true},
    {"q/pal8rlecut.bmp", true},
    {"q/pal8rletrns.bmp", true},
    {"q/rgb16-231.bmp", true},
    {"q/rgb16-3103.bmp", true},
    {"q/rgb16faketrns.bmp", true},
    {"q/rgb24jpeg.bmp", false},
    {"q/rgb24largepal.bmp", true},
    {"q/rgb24lprof.bmp", true},
    {"q/rgb24png.bmp", false},
    {"q/rgb24rle24.bmp", false},
    {"q/rgb32-111110.bmp", true},
    {"q/rgb32-7187.bmp", true},
    {"q/rgb32-xbgr.bmp", true},
    {"q/rgb32fakealpha.bmp", true},
    {"q/rgb32h52.bmp", true},
    {"q/rgba16-1924.bmp", true},
    {"q/rgba16-4444.bmp", true},
    {"q/rgba16-5551.bmp", true},
    {"q/rgba32-1.bmp", true},
    {"q/rgba32-1010102.bmp", true},
    {"q/rgba32-2.bmp", true},
    {"q/rgba32-61754.bmp", true},
    {"q/rgba32-81284.bmp", true},
    {"q/rgba32abf.bmp", true},
    {"q/rgba32h56.bmp", true},
    {"q/rgba64.bmp", false},
    {"x/ba-bm.bmp", false},
};

bool Expected(const std::string& Rel) {
    if (Rel.rfind("bmpsuite/", 0) == 0 && Rel.rfind("bmpsuite/g/", 0) != 0) {
        const auto It = kBmpVariants.find(Rel.substr(std::string("bmpsuite/").size()));
        if (It == kBmpVariants.end()) {
            ADD_FAILURE() << Rel << " is missing from the table";
            return false;
        }
        return It->second;
    }
    return !MustFail(Rel);
}

// The preview step of the editor: decode fitted into its 172 x 127 box, resampled with
// Lanczos-3; every error is dropped. True when a picture would be shown.
bool PreviewShows(const std::string& Path) {
    try {
        TDibGraphic Shown;
        LoadFittedPicture(Path, 172, 127, Shown, TUnfittedSize::ReadToEnd);
        return !Shown.Empty();
    } catch (...) {
        return false;
    }
}

TEST(Corpus, EverySamplePictureHasItsExpectedOutcome) {
    const fs::path Root = SampleData();
    TempDir Out;
    std::set<std::string> Seen;
    for (const auto& Entry : fs::recursive_directory_iterator(Root)) {
        const std::string Ext = Entry.path().extension().string();
        if (!Entry.is_regular_file() || (Ext != ".png" && Ext != ".jpg" && Ext != ".bmp")) {
            continue;
        }
        const std::string Rel = fs::relative(Entry.path(), Root).string();
        Seen.insert(Rel);
        const bool Want = Expected(Rel);
        const std::string Thumb = Out / "t.jpg";
        const bool Made = CreateThumbnail(Entry.path(), Thumb, 100, 100);
        EXPECT_EQ(Made, Want) << "thumbnail of " << Rel;
        if (Made) {
            TDibGraphic Check;
            EXPECT_NO_THROW(Check = LoadWholePicture(Thumb)) << Rel;
            EXPECT_LE(std::max(Check.Width(), Check.Height()), 100) << Rel;
        }
        fs::remove(Thumb);
        EXPECT_EQ(PreviewShows(Entry.path()), Want) << "preview of " << Rel;
    }
    EXPECT_EQ(Seen.size(), 420u) << "the sample folder changed";
    for (const auto& [name, outcome] : kBmpVariants) {
        EXPECT_TRUE(Seen.count("bmpsuite/" + name)) << name << " is gone";
    }
}

std::string Chunk(const char* Type, const std::string& Data) {
    std::string C;
    const auto Be32 = [&C](std::uint32_t V) {
        for (int S = 24; S >= 0; S -= 8) {
            C += static_cast<char>((V >> S) & 0xFF);
        }
    };
    Be32(static_cast<std::uint32_t>(Data.size()));
    const std::string Body = std::string(Type, 4) + Data;
    C += Body;
    Be32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(Body.data()), static_cast<uInt>(Body.size()))));
    return C;
}

// A PNG that declares Width x Height true-colour pixels and holds one megabyte of
// compressed zero rows (a few kilobytes of file).
std::string PngBomb(std::uint32_t Width, std::uint32_t Height) {
    std::string Ihdr;
    for (const std::uint32_t V : {Width, Height}) {
        for (int S = 24; S >= 0; S -= 8) {
            Ihdr += static_cast<char>((V >> S) & 0xFF);
        }
    }
    Ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    const std::string Zeros(1 << 20, '\0');
    uLongf Size = compressBound(Zeros.size());
    std::string Packed(Size, '\0');
    compress2(reinterpret_cast<Bytef*>(Packed.data()), &Size,
              reinterpret_cast<const Bytef*>(Zeros.data()), Zeros.size(), 9);
    Packed.resize(Size);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", Ihdr) + Chunk("IDAT", Packed) +
           Chunk("IEND", "");
}

// Runs Body in a child process that is killed at the hang limit; its exit status, and the
// most memory it held (kilobytes) in Peak.
int InChild(const std::function<int()>& Body, long& Peak) {
    const pid_t Child = fork();
    if (Child == 0) {
        alarm(static_cast<unsigned>(kHangLimit.count()));
        _exit(Body());
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    rusage Usage{};
    getrusage(RUSAGE_CHILDREN, &Usage);
    Peak = Usage.ru_maxrss;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

TEST(PictureBomb, A60000By60000PngIsRefusedWithLittleMemory) {
    TempDir Dir;
    const std::string Bomb = Dir / "bomb.png";
    WriteTestFile(Bomb, PngBomb(60000, 60000));
    ASSERT_LT(fs::file_size(Bomb), 16384u);
    long Peak = 0;
    const int Status = InChild(
        [&] {
            if (CreateThumbnail(Bomb, Dir / "t.jpg", 100, 100)) {
                return 1;
            }
            if (PreviewShows(Bomb)) {
                return 2;
            }
            return fs::exists(Dir / "t.jpg") ? 3 : 0;
        },
        Peak);
    EXPECT_EQ(Status, 0) << "1: thumbnail made, 2: preview shown, 3: file left, 142: hang";
    // 3.6 billion pixels would take 10.8 GB; the refusal takes what the process had.
    EXPECT_LT(Peak, 256 * 1024) << "kilobytes at peak";
}

} // namespace
