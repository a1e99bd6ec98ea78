// The thumbnails of the sample pictures, byte for byte as the thumbnail maker wrote them
// before grey pictures were resampled without their palette: golden/thumbnails.txt lists,
// for each picture below tests/data, the size and CRC-32 of its 100 x 100 thumbnail, or "-"
// where none can be made. Sixteen-bit pictures with a gamma pass through libpng's own gamma
// step, whose rounding differs between libpng releases: where the running release's file
// golden/thumbnails-libpng-<version>.txt exists, its lines take the place of those of the same
// pictures (Debian 12 has libpng 1.6.39, the release the list was made with).
#include "FittedPicture.h"
#include "JpegGraphic.h"

#include "SampleData.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <png.h>
#include <zlib.h>

namespace {

// The thumbnail maker's road: fitted into the box, stopping at a size that cannot be fitted,
// written as a progressive JPEG of quality 85. The text is "<size> <crc>", or "-".
std::string Thumbnail(const std::string& Path, const std::string& Out) {
    try {
        TJpegGraphic Jpeg;
        LoadFittedPicture(Path, 100, 100, Jpeg, TUnfittedSize::StopReading);
        Jpeg.Quality = 85;
        Jpeg.Progressive = true;
        Jpeg.SaveToFile(Out);
    } catch (...) {
        return "-";
    }
    const std::string Bytes = ReadTestFile(Out);
    char Text[32];
    std::snprintf(Text, sizeof Text, "%zu %08lx", Bytes.size(),
                  crc32(0, reinterpret_cast<const Bytef*>(Bytes.data()), uInt(Bytes.size())));
    return Text;
}

// The lines of a golden list: picture (relative to tests/data) to "<size> <crc>" or "-".
std::map<std::string, std::string> GoldenLines(const std::filesystem::path& File) {
    std::map<std::string, std::string> Lines;
    std::ifstream In(File);
    std::string Line;
    while (std::getline(In, Line)) {
        const auto Space = Line.find(' ');
        Lines[Line.substr(0, Space)] = Line.substr(Space + 1);
    }
    return Lines;
}

} // namespace

TEST(Thumbnails, SamplePicturesGiveTheSameBytesAsBefore) {
    const std::filesystem::path Folder = std::filesystem::path(__FILE__).parent_path() / "golden";
    std::map<std::string, std::string> Golden = GoldenLines(Folder / "thumbnails.txt");
    ASSERT_FALSE(Golden.empty()) << Folder;
    const std::string Release = png_get_libpng_ver(nullptr);
    for (const auto& [Rel, Want] :
         GoldenLines(Folder / ("thumbnails-libpng-" + Release + ".txt"))) {
        ASSERT_EQ(Golden.count(Rel), 1u) << Rel << " is not in thumbnails.txt";
        Golden[Rel] = Want;
    }
    TempDir Dir;
    int Made = 0, Grey = 0;
    for (const auto& [Rel, Want] : Golden) {
        const std::string Got = Thumbnail(SampleData(Rel), Dir / "t.jpg");
        EXPECT_EQ(Got, Want) << Rel << " (libpng " << Release << ")";
        Made += Want != "-";
        Grey += Want != "-" &&
                (Rel.find("grey") != std::string::npos || Rel.find("basn0g") != std::string::npos);
    }
    // The set must hold grey pictures of both readers, or the test proves little.
    EXPECT_GT(Made, 300);
    EXPECT_GE(Grey, 5);
}
