// The shared test helpers whose edge cases matter: the comparison of a written text
// with an expected file (exact bytes, a message that leads to the first differing line),
// the picture nearness measure and the case names made of texts.
#include "CaseNames.h"
#include "GoldenFiles.h"
#include "PictureCompare.h"
#include "TestFiles.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct MismatchCase {
    const char* Name;
    std::string Expected, Written;
    std::string Says; // a part of the message
};

// Each row writes Expected and checks that identical bytes pass first. It then checks that Written
// fails with Says somewhere in the message, so a row pins the position and the escaped lines
// without fixing the whole message.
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
    TempDir Dir;
    for (const MismatchCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The same file is rewritten for each row, so it holds only this row's expected text.
        WriteTestFile(Dir / "page", C.Expected);
        EXPECT_TRUE(SameAsFile(C.Expected, Dir / "page"));
        const testing::AssertionResult R = SameAsFile(C.Written, Dir / "page");
        EXPECT_FALSE(R);
        // The message is streamed on failure, so the whole text can be read against Says.
        EXPECT_NE(std::string(R.message()).find(C.Says), std::string::npos) << R.message();
    }
}

TEST(SameAsFile, AMissingFileFailsEvenForAnEmptyText) {
    TempDir Dir;
    // A file that cannot be read is not taken as empty text, so even "" must fail.
    const testing::AssertionResult R = SameAsFile("", Dir / "none");
    EXPECT_FALSE(R);
    EXPECT_NE(std::string(R.message()).find("cannot be read"), std::string::npos);
}

TEST(TestSourcePath, NamesTheFilesOfTheTestsFolder) {
    // Reading this source file and comparing it with itself shows that TestSourcePath finds files
    // below the tests folder; CMakeLists.txt shows that a name without a folder resolves too.
    EXPECT_TRUE(SameAsFile(ReadTestFile(TestSourcePath("support/TestSupport_test.cpp")),
                           TestSourcePath("support/TestSupport_test.cpp")));
    EXPECT_FALSE(ReadTestFile(TestSourcePath("CMakeLists.txt")).empty());
}

TEST(CaseNamesOf, GivesPlainUniqueNamesInTheOrderOfTheTexts) {
    struct Case {
        const char* Name;
        std::vector<std::string> Texts, Names;
    };
    // Each byte outside letters, digits and "_" becomes one underscore, so the two-byte "\xC3\xA5"
    // gives "__". Names that end up alike get _2, _3 and so on in the order of the texts, and a
    // number already taken is skipped, so the second "x" becomes x_3. The empty text becomes "_".
    const Case Cases[] = {
        {"plain names stay", {"Abc_09", "x"}, {"Abc_09", "x"}},
        {"every other byte one underscore",
         {"png_basn0g01.png", "a-b c", "\xC3\xA5r", "q\"/.#<>"},
         {"png_basn0g01_png", "a_b_c", "__r", "q______"}},
        {"the empty text", {""}, {"_"}},
        {"names alike after the change numbered",
         {"a.b", "a-b", "a_b", "a b"},
         {"a_b", "a_b_2", "a_b_3", "a_b_4"}},
        {"a number already given skipped", {"x_2", "x", "x"}, {"x_2", "x", "x_3"}},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(CaseNamesOf(C.Texts), C.Names) << C.Name;
    }
}

// Every byte of each row is set, RowBytes wide, so all samples equal Value whatever the pixel
// format.
TDibGraphic Filled(int W, int H, TPixelFormat Format, std::uint8_t Value) {
    TDibGraphic G;
    G.SetSize(W, H, Format);
    for (int Y = 0; Y < H; ++Y) {
        for (std::size_t I = 0; I < G.RowBytes(); ++I) {
            G.ScanLine(Y)[I] = Value;
        }
    }
    return G;
}

TEST(Psnr, IdenticalGives99AndOneSampleOffGivesItsRatio) {
    TDibGraphic A = Filled(4, 2, TPixelFormat::pfTrueColor, 100);
    TDibGraphic B = Filled(4, 2, TPixelFormat::pfTrueColor, 100);
    // Identical pictures give 99, not an unbounded ratio, so the value can be compared exactly.
    EXPECT_EQ(Psnr(A, B), 99);
    B.ScanLine(1)[11] = 110; // the last sample: 100 / 24 samples of mean square error
    // 4 x 2 pixels of 3 samples make 24 samples. One sample 10 off gives a squared error of 100,
    // so 10 * log10(65025 * 24 / 100), about 41.93 dB.
    EXPECT_NEAR(Psnr(A, B), 10 * std::log10(255.0 * 255.0 * 24 / 100), 1e-9);
    EXPECT_EQ(Psnr(A, B), Psnr(B, A));
    const TDibGraphic G = Filled(3, 3, TPixelFormat::pfGrey256, 0);
    // All 0 against all 255 gives a mean square error of 255 squared, a ratio of 1 and so 0 dB.
    EXPECT_NEAR(Psnr(G, Filled(3, 3, TPixelFormat::pfGrey256, 255)), 0, 1e-9);
}

TEST(Psnr, UnlikePicturesFailTheTest) {
    const TDibGraphic A = Filled(4, 2, TPixelFormat::pfTrueColor, 0);
    // A different size or pixel format is reported as a nonfatal test failure whose message holds
    // "unlike"; EXPECT_NONFATAL_FAILURE absorbs it, so this test itself passes.
    EXPECT_NONFATAL_FAILURE(Psnr(A, Filled(4, 3, TPixelFormat::pfTrueColor, 0)), "unlike");
    EXPECT_NONFATAL_FAILURE(Psnr(A, Filled(4, 2, TPixelFormat::pfGrey256, 0)), "unlike");
}

} // namespace
