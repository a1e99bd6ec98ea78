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

#include "Picture.h"
#include "SampleData.h"
#include "TestFiles.h"
#include "Thumbnails.h"

namespace fs = std::filesystem;

namespace {

// The files that must give no thumbnail and no preview, besides the bmpsuite table below:
// the corrupt PNGs, the 12-bit JPEG, and pictures of 256 x 1 pixels, which fit into a box
// with a side below 2 pixels that cannot be resampled.
bool MustFail(const std::string& rel) {
    const std::string name = fs::path(rel).filename().string();
    if (rel.rfind("pngsuite/x", 0) == 0) {
        return true;
    }
    if (rel.rfind("libpng-testpngs/crashers/", 0) == 0) {
        return name != "empty_ancillary_chunks.png";
    }
    static const std::set<std::string> thin = {"badpal/regression-palette-8.png",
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
    if (rel.rfind("libpng-testpngs/", 0) == 0) {
        return thin.count(rel.substr(std::string("libpng-testpngs/").size())) != 0;
    }
    return rel == "libjpeg-turbo-testimages/monkey12.jpg";
}

// bmpsuite's questionable, bad and array files: whether each decodes (thumbnail and
// preview alike). A bad file decodes only when its fault is a resolution, which the reader
// does not use (baddens1/2: positive but absurd densities).
const std::map<std::string, bool> BmpVariants = {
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

bool Expected(const std::string& rel) {
    if (rel.rfind("bmpsuite/", 0) == 0 && rel.rfind("bmpsuite/g/", 0) != 0) {
        const auto it = BmpVariants.find(rel.substr(std::string("bmpsuite/").size()));
        if (it == BmpVariants.end()) {
            ADD_FAILURE() << rel << " is missing from the table";
            return false;
        }
        return it->second;
    }
    return !MustFail(rel);
}

// The preview step of the editor: decode fitted into its 172 x 127 box, resampled with
// Lanczos-3; every error is dropped. True when a picture would be shown.
bool PreviewShows(const std::string& path) {
    try {
        TDibGraphic shown;
        LoadFittedPicture(path, 172, 127, shown, TUnfittedSize::ReadToEnd);
        return !shown.Empty();
    } catch (...) {
        return false;
    }
}

TEST(Corpus, EverySamplePictureHasItsExpectedOutcome) {
    const fs::path root = SampleData();
    TempDir out;
    std::set<std::string> seen;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".png" && ext != ".jpg" && ext != ".bmp")) {
            continue;
        }
        const std::string rel = fs::relative(entry.path(), root).string();
        seen.insert(rel);
        const bool want = Expected(rel);
        const std::string thumb = out / "t.jpg";
        const bool made = CreateThumbnail(entry.path(), thumb, 100, 100);
        EXPECT_EQ(made, want) << "thumbnail of " << rel;
        if (made) {
            TPicture check;
            EXPECT_NO_THROW(check.LoadFromFile(thumb)) << rel;
            EXPECT_LE(std::max(check.Graphic().Width(), check.Graphic().Height()), 100) << rel;
        }
        fs::remove(thumb);
        EXPECT_EQ(PreviewShows(entry.path()), want) << "preview of " << rel;
    }
    EXPECT_EQ(seen.size(), 420u) << "the sample folder changed";
    for (const auto& [name, outcome] : BmpVariants) {
        EXPECT_TRUE(seen.count("bmpsuite/" + name)) << name << " is gone";
    }
}

std::string Chunk(const char* type, const std::string& data) {
    std::string c;
    const auto be32 = [&c](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) {
            c += static_cast<char>((v >> s) & 0xFF);
        }
    };
    be32(static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    c += body;
    be32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    return c;
}

// A PNG that declares Width x Height true-colour pixels and holds one megabyte of
// compressed zero rows (a few kilobytes of file).
std::string PngBomb(std::uint32_t width, std::uint32_t height) {
    std::string ihdr;
    for (const std::uint32_t v : {width, height}) {
        for (int s = 24; s >= 0; s -= 8) {
            ihdr += static_cast<char>((v >> s) & 0xFF);
        }
    }
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    const std::string zeros(1 << 20, '\0');
    uLongf size = compressBound(zeros.size());
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(zeros.data()), zeros.size(), 9);
    packed.resize(size);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", packed) +
           Chunk("IEND", "");
}

// Runs Body in a child process that is killed after 20 seconds; its exit status, and the
// most memory it held (kilobytes) in Peak.
int InChild(const std::function<int()>& body, long& peak) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(20);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    peak = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(PictureBomb, A60000By60000PngIsRefusedWithLittleMemory) {
    TempDir dir;
    const std::string bomb = dir / "bomb.png";
    WriteTestFile(bomb, PngBomb(60000, 60000));
    ASSERT_LT(fs::file_size(bomb), 16384u);
    long peak = 0;
    const int status = InChild(
        [&] {
            if (CreateThumbnail(bomb, dir / "t.jpg", 100, 100)) {
                return 1;
            }
            if (PreviewShows(bomb)) {
                return 2;
            }
            return fs::exists(dir / "t.jpg") ? 3 : 0;
        },
        peak);
    EXPECT_EQ(status, 0) << "1: thumbnail made, 2: preview shown, 3: file left, 142: hang";
    // 3.6 billion pixels would take 10.8 GB; the refusal takes what the process had.
    EXPECT_LT(peak, 256 * 1024) << "kilobytes at peak";
}

} // namespace
