// The shared test helpers whose edge cases matter: the comparison of a written text
// with an expected file (exact bytes, a message that leads to the first differing line)
// and the picture nearness measure.
#include "GoldenFiles.h"
#include "PictureCompare.h"
#include "TestFiles.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

struct MismatchCase {
    const char* Name;
    std::string Expected, Written;
    std::string Says; // a part of the message
};

TEST(SameAsFile, EqualBytesPassAndAnyDifferenceFailsAtItsLine) {
    const MismatchCase Cases[] = {
        {"changed byte", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n",
         "first on line 2, byte 4:\n  expected: b\\r\\n\n  written:  B\\r\\n"},
        {"line end", "a\r\nb\r\n", "a\r\nb\n", "first on line 2, byte 5:\n  expected: b\\r\\n"},
        {"missing last byte", "a\nb\n", "a\nb", "(4 bytes expected, 3 written) first on line 2"},
        {"trailing byte", "a\n", "a\n ",
         "first on line 2, byte 3:\n  expected: (end of text)\n"
         "  written:   "},
        {"first line", "xy", "xz", "first on line 1, byte 2"},
        {"empty written", "a", "", "  written:  (end of text)"},
    };
    TempDir dir;
    for (const MismatchCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        WriteTestFile(dir / "page", c.Expected);
        EXPECT_TRUE(SameAsFile(c.Expected, dir / "page"));
        const testing::AssertionResult r = SameAsFile(c.Written, dir / "page");
        EXPECT_FALSE(r);
        EXPECT_NE(std::string(r.message()).find(c.Says), std::string::npos) << r.message();
    }
}

TEST(SameAsFile, AMissingFileFailsEvenForAnEmptyText) {
    TempDir dir;
    const testing::AssertionResult r = SameAsFile("", dir / "none");
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("cannot be read"), std::string::npos);
}

TEST(TestSourcePath, NamesTheFilesOfTheTestsFolder) {
    EXPECT_TRUE(SameAsFile(ReadTestFile(TestSourcePath("support/TestSupport_test.cpp")),
                           TestSourcePath("support/TestSupport_test.cpp")));
    EXPECT_FALSE(ReadTestFile(TestSourcePath("CMakeLists.txt")).empty());
}

TDibGraphic Filled(int w, int h, TPixelFormat format, std::uint8_t value) {
    TDibGraphic g;
    g.SetSize(w, h, format);
    for (int y = 0; y < h; ++y)
        for (std::size_t i = 0; i < g.RowBytes(); ++i)
            g.ScanLine(y)[i] = value;
    return g;
}

TEST(Psnr, IdenticalGives99AndOneSampleOffGivesItsRatio) {
    TDibGraphic a = Filled(4, 2, TPixelFormat::pfTrueColor, 100);
    TDibGraphic b = Filled(4, 2, TPixelFormat::pfTrueColor, 100);
    EXPECT_EQ(Psnr(a, b), 99);
    b.ScanLine(1)[11] = 110; // the last sample: 100 / 24 samples of mean square error
    EXPECT_NEAR(Psnr(a, b), 10 * std::log10(255.0 * 255.0 * 24 / 100), 1e-9);
    EXPECT_EQ(Psnr(a, b), Psnr(b, a));
    const TDibGraphic g = Filled(3, 3, TPixelFormat::pfGrey256, 0);
    EXPECT_NEAR(Psnr(g, Filled(3, 3, TPixelFormat::pfGrey256, 255)), 0, 1e-9);
}

TEST(Psnr, UnlikePicturesFailTheTest) {
    const TDibGraphic a = Filled(4, 2, TPixelFormat::pfTrueColor, 0);
    EXPECT_NONFATAL_FAILURE(Psnr(a, Filled(4, 3, TPixelFormat::pfTrueColor, 0)), "unlike");
    EXPECT_NONFATAL_FAILURE(Psnr(a, Filled(4, 2, TPixelFormat::pfGrey256, 0)), "unlike");
}

} // namespace
