// The thumbnails of the sample pictures, byte for byte as the thumbnail maker wrote them
// before grey pictures were resampled without their palette: golden/thumbnails.txt lists,
// for each picture below tests/data, the size and CRC-32 of its 100 x 100 thumbnail, or "-"
// where none can be made.
#include "FittedPicture.h"
#include "JpegGraphic.h"

#include "SampleData.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

} // namespace

TEST(Thumbnails, SamplePicturesGiveTheSameBytesAsBefore) {
    const std::filesystem::path Golden =
        std::filesystem::path(__FILE__).parent_path() / "golden" / "thumbnails.txt";
    std::ifstream In(Golden);
    ASSERT_TRUE(In) << Golden;
    TempDir Dir;
    int Made = 0, Grey = 0;
    std::string Line;
    while (std::getline(In, Line)) {
        const auto Space = Line.find(' ');
        const std::string Rel = Line.substr(0, Space), Want = Line.substr(Space + 1);
        const std::string Got = Thumbnail(SampleData(Rel), Dir / "t.jpg");
        EXPECT_EQ(Got, Want) << Rel;
        Made += Want != "-";
        Grey += Want != "-" &&
                (Rel.find("grey") != std::string::npos || Rel.find("basn0g") != std::string::npos);
    }
    // The set must hold grey pictures of both readers, or the test proves little.
    EXPECT_GT(Made, 300);
    EXPECT_GE(Grey, 5);
}
