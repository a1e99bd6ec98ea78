/*
 * Checks text helpers: locale-aware upper-casing of UTF-8 that passes invalid bytes through
 * unchanged, number parsing that keeps the old value on failure, date text in a settable short
 * format, and line splitting into strings or positions. The upper-casing and locale-format tests
 * need the environment's locale, which is set once at static initialisation through kLocaleSet.
 * The ShortDate fixture reads the current format when it is built and restores it in TearDown, so
 * a format a test sets does not reach later tests.
 */
#include "TextUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "DosDateTime.h"

namespace {

// setlocale with "" takes the locale from the environment; tests that depend on it assert the
// result, so a missing locale fails clearly instead of showing up as wrong upper-casing.
const bool kLocaleSet = std::setlocale(LC_ALL, "") != nullptr;

struct UpperCase {
    const char* In;
    const char* Out;
};

// Both functions get the same input and must give the same output. Bytes that form no valid
// sequence (a cut one, an overlong form, a surrogate, bytes that are not UTF-8) pass through
// unchanged, while the ASCII letters next to them are still upper-cased.
TEST(UpperText, MapsEachCharacterAndKeepsInvalidBytes) {
    ASSERT_TRUE(kLocaleSet);
    const UpperCase Cases[] = {
        {"", ""},
        {"abc_Z1.jpg", "ABC_Z1.JPG"},
        {"\xC3\xA5\xC3\xA4\xC3\xB6", "\xC3\x85\xC3\x84\xC3\x96"}, // å ä ö
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},               // été
        {"\xCE\xB1\xCE\xB2", "\xCE\x91\xCE\x92"},                 // Greek alpha beta
        {"stra\xC3\x9F"
         "e",
         "STRA\xC3\x9F"
         "E"}, // ß has no one-character form
        {"\xFF"
         "a\xFE",
         "\xFF"
         "A\xFE"},                          // not UTF-8
        {"a\xC3", "A\xC3"},                 // cut sequence
        {"\xC0\xA1x", "\xC0\xA1X"},         // overlong form
        {"\xED\xA0\x80y", "\xED\xA0\x80Y"}, // surrogate
    };
    for (const UpperCase& C : Cases) {
        EXPECT_EQ(UpperText(C.In), C.Out) << C.In;
        EXPECT_EQ(UpperFileName(C.In), C.Out) << C.In;
    }
    EXPECT_TRUE(SameFileName("Pic.JPG", "pic.jpg"));
    EXPECT_FALSE(SameFileName("pic.jpg", "pic.jpeg"));
}

// After upper-casing, comparison is by byte: '1' (0x31) is below 'A' (0x41), and 'B' (0x42) is
// below '_' (0x5F).
TEST(UpperText, ByteOrderPutsDigitsBeforeLettersAndUnderscoreAfter) {
    EXPECT_LT(UpperText("1.jpg"), UpperText("a.jpg"));
    EXPECT_LT(UpperText("b.jpg"), UpperText("_c.jpg"));
}

TEST(TryStrToInt, LeavesTheValueUnchangedWhenTheTextDoesNotConvert) {
    std::int32_t V = 9;
    EXPECT_FALSE(TryStrToInt("z", V));
    EXPECT_EQ(V, 9);
    // "x0" converts and stores 0, while "z" fails and leaves V at 9.
    EXPECT_TRUE(TryStrToInt("x0", V));
    EXPECT_EQ(V, 0);
}

class ShortDate : public ::testing::Test {
protected:
    void TearDown() override { SetShortDateFormat(Saved); }
    std::string Saved = ShortDateFormat();
};

TEST_F(ShortDate, WritesThePackedDateInTheFormat) {
    const std::int32_t Packed = 0x2A415C6F; // 2001-02-01 11:35:30
    SetShortDateFormat("%d.%m.%Y");
    EXPECT_EQ(PackedDateText(Packed), "01.02.2001");
    SetShortDateFormat("%Y-%m-%d");
    EXPECT_EQ(PackedDateText(Packed), "2001-02-01");
    // 0 and -1 are not valid packed dates and give empty text, not a formatted one.
    EXPECT_EQ(PackedDateText(0), "") << "no valid date";
    EXPECT_EQ(PackedDateText(-1), "");
    std::tm T{};
    // tm_year counts from 1900 and tm_mon from 0; DateText adds both back.
    T.tm_year = 126, T.tm_mon = 11, T.tm_mday = 15;
    EXPECT_EQ(DateText(T), "2026-12-15");
    // Under "%Y-%m-%d" the text has four year digits, two two-digit fields and two separators,
    // which makes 10 characters.
    EXPECT_EQ(TodayText().size(), 10u);
}

TEST_F(ShortDate, TakesTheLocaleFormatWithAFourDigitYear) {
    ASSERT_TRUE(kLocaleSet);
    // InitShortDateFormat widens the locale's two-digit %y to %Y and keeps the rest of the format.
    InitShortDateFormat(); // C.UTF-8 gives %m/%d/%y
    EXPECT_EQ(ShortDateFormat(), "%m/%d/%Y");
    EXPECT_EQ(PackedDateText(0x2A415C6F), "02/01/2001");
}

// A text, its lines and the line end that follows each of them ("" after the last line of
// a text that does not end in a line end).
struct LineCase {
    // Lines holds each line without its line end; Ends holds the line end that followed it.
    std::string Text;
    std::vector<std::string> Lines;
    std::vector<std::string> Ends;
};

// Each TextLine gives Begin, End (where the line end starts) and Next (just past it). One line's
// Next is the following line's Begin, and the last Next equals the text's size, so lines plus line
// ends rebuild the text byte for byte.
TEST(SplitLines, EndsLinesAtCrLfLoneCrAndLoneLf) {
    using namespace std::string_literals;
    const LineCase Cases[] = {
        {"", {}, {}},
        {"a", {"a"}, {""}},
        {"a\r\nb\r\n", {"a", "b"}, {"\r\n", "\r\n"}},
        {"a\nb", {"a", "b"}, {"\n", ""}},
        {"a\rb\r", {"a", "b"}, {"\r", "\r"}},
        {"a\n\rb", {"a", "", "b"}, {"\n", "\r", ""}}, // LF CR is two line ends
        {"\r\n\r\n", {"", ""}, {"\r\n", "\r\n"}},
        {"\r\r\n\n", {"", "", ""}, {"\r", "\r\n", "\n"}},
        {"a\r\r\nb", {"a", "", "b"}, {"\r", "\r\n", ""}},
        {" x \t\n", {" x \t"}, {"\n"}},
        {"a\0b\nc\0"s, {"a\0b"s, "c\0"s}, {"\n", ""}}, // NUL is an ordinary byte
    };
    for (const LineCase& C : Cases) {
        EXPECT_EQ(SplitLines(C.Text), C.Lines) << testing::PrintToString(C.Text);
        const std::vector<TextLine> Positions = SplitLinePositions(C.Text);
        ASSERT_EQ(Positions.size(), C.Lines.size()) << testing::PrintToString(C.Text);
        std::size_t Begin = 0;
        for (std::size_t I = 0; I < Positions.size(); ++I) {
            const TextLine& Line = Positions[I];
            EXPECT_EQ(Line.Begin, Begin);
            EXPECT_EQ(C.Text.substr(Line.Begin, Line.End - Line.Begin), C.Lines[I]);
            EXPECT_EQ(C.Text.substr(Line.End, Line.Next - Line.End), C.Ends[I]);
            Begin = Line.Next;
        }
        EXPECT_EQ(Begin, C.Text.size()) << "the lines cover the whole text";
    }
}

// Positions count from the start of the whole text, not from the offset. From offset 3, "[s]"
// spans 3 to 6, CR LF spans 6 to 8, and "k=v" runs from 8 to the end with no line end.
TEST(SplitLines, PositionsStartAtTheGivenOffset) {
    const std::string Text = "\xEF\xBB\xBF[s]\r\nk=v";
    const std::vector<TextLine> Lines = SplitLinePositions(Text, 3);
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_EQ(Lines[0].Begin, 3u);
    EXPECT_EQ(Lines[0].End, 6u);
    EXPECT_EQ(Lines[0].Next, 8u);
    EXPECT_EQ(Lines[1].Begin, 8u);
    EXPECT_EQ(Lines[1].End, Text.size());
    EXPECT_EQ(Lines[1].Next, Text.size());
    // An offset at the end yields no lines, not one empty line.
    EXPECT_TRUE(SplitLinePositions(Text, Text.size()).empty()) << "nothing after the end";
    // Starting inside a CR LF leaves the LF as an empty line of its own.
    ASSERT_EQ(SplitLinePositions(Text, 7).size(), 2u);
    // From offset 7 only the LF is left of the CR LF, so the first line is empty: Begin and End
    // are both 7, and Next is 8.
    EXPECT_EQ(SplitLinePositions(Text, 7)[0].End, 7u);
}

} // namespace
