#include "TextUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "DosDateTime.h"

namespace {

const bool localeSet = std::setlocale(LC_ALL, "") != nullptr;

struct UpperCase {
    const char* in;
    const char* out;
};

TEST(UpperText, MapsEachCharacterAndKeepsInvalidBytes) {
    ASSERT_TRUE(localeSet);
    const UpperCase cases[] = {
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
    for (const UpperCase& c : cases) {
        EXPECT_EQ(UpperText(c.in), c.out) << c.in;
        EXPECT_EQ(UpperFileName(c.in), c.out) << c.in;
    }
    EXPECT_TRUE(SameFileName("Pic.JPG", "pic.jpg"));
    EXPECT_FALSE(SameFileName("pic.jpg", "pic.jpeg"));
}

TEST(UpperText, ByteOrderPutsDigitsBeforeLettersAndUnderscoreAfter) {
    EXPECT_LT(UpperText("1.jpg"), UpperText("a.jpg"));
    EXPECT_LT(UpperText("b.jpg"), UpperText("_c.jpg"));
}

TEST(TryStrToInt, LeavesTheValueUnchangedWhenTheTextDoesNotConvert) {
    std::int32_t v = 9;
    EXPECT_FALSE(TryStrToInt("z", v));
    EXPECT_EQ(v, 9);
    EXPECT_TRUE(TryStrToInt("x0", v));
    EXPECT_EQ(v, 0);
}

class ShortDate : public ::testing::Test {
protected:
    void TearDown() override { SetShortDateFormat(saved); }
    std::string saved = ShortDateFormat();
};

TEST_F(ShortDate, WritesThePackedDateInTheFormat) {
    const std::int32_t packed = 0x2A415C6F; // 2001-02-01 11:35:30
    SetShortDateFormat("%d.%m.%Y");
    EXPECT_EQ(PackedDateText(packed), "01.02.2001");
    SetShortDateFormat("%Y-%m-%d");
    EXPECT_EQ(PackedDateText(packed), "2001-02-01");
    EXPECT_EQ(PackedDateText(0), "") << "no valid date";
    EXPECT_EQ(PackedDateText(-1), "");
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 15;
    EXPECT_EQ(DateText(t), "2026-12-15");
    EXPECT_EQ(TodayText().size(), 10u);
}

TEST_F(ShortDate, TakesTheLocaleFormatWithAFourDigitYear) {
    ASSERT_TRUE(localeSet);
    InitShortDateFormat(); // C.UTF-8 gives %m/%d/%y
    EXPECT_EQ(ShortDateFormat(), "%m/%d/%Y");
    EXPECT_EQ(PackedDateText(0x2A415C6F), "02/01/2001");
}


// A text, its lines and the line end that follows each of them ("" after the last line of
// a text that does not end in a line end).
struct LineCase {
    std::string text;
    std::vector<std::string> lines;
    std::vector<std::string> ends;
};

TEST(SplitLines, EndsLinesAtCrLfLoneCrAndLoneLf) {
    using namespace std::string_literals;
    const LineCase cases[] = {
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
    for (const LineCase& c : cases) {
        EXPECT_EQ(SplitLines(c.text), c.lines) << testing::PrintToString(c.text);
        const std::vector<TextLine> positions = SplitLinePositions(c.text);
        ASSERT_EQ(positions.size(), c.lines.size()) << testing::PrintToString(c.text);
        std::size_t begin = 0;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const TextLine& line = positions[i];
            EXPECT_EQ(line.Begin, begin);
            EXPECT_EQ(c.text.substr(line.Begin, line.End - line.Begin), c.lines[i]);
            EXPECT_EQ(c.text.substr(line.End, line.Next - line.End), c.ends[i]);
            begin = line.Next;
        }
        EXPECT_EQ(begin, c.text.size()) << "the lines cover the whole text";
    }
}

TEST(SplitLines, PositionsStartAtTheGivenOffset) {
    const std::string text = "\xEF\xBB\xBF[s]\r\nk=v";
    const std::vector<TextLine> lines = SplitLinePositions(text, 3);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Begin, 3u);
    EXPECT_EQ(lines[0].End, 6u);
    EXPECT_EQ(lines[0].Next, 8u);
    EXPECT_EQ(lines[1].Begin, 8u);
    EXPECT_EQ(lines[1].End, text.size());
    EXPECT_EQ(lines[1].Next, text.size());
    EXPECT_TRUE(SplitLinePositions(text, text.size()).empty()) << "nothing after the end";
    // Starting inside a CR LF leaves the LF as an empty line of its own.
    ASSERT_EQ(SplitLinePositions(text, 7).size(), 2u);
    EXPECT_EQ(SplitLinePositions(text, 7)[0].End, 7u);
}

} // namespace
