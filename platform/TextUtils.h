// Text rules of the port: upper-case mappings, integer conversion, the process-wide short
// date format and the splitting of a text into lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// S with each UTF-8 character mapped by towupper under the current locale; bytes that are
// not valid UTF-8 stay as they are. Sort key of names and case-insensitive comparison.
std::string UpperText(const std::string& S);
// The upper-case mapping used for file names (lookup by name): the same as UpperText,
// since the code page is UTF-8 (no double-byte rule applies).
std::string UpperFileName(const std::string& S);
// True when A and B are equal after UpperFileName.
bool SameFileName(const std::string& A, const std::string& B);

// Converts S to an integer (as the INI file's integer read does): optional "+" or "-",
// then decimal digits, or hexadecimal digits after "$", "0x" or "x" (either case). Decimal
// must fit a signed 32-bit integer; hexadecimal may use all 32 bits ("$FFFFFFFF" is -1,
// as in the class library). False, with Value unchanged, for anything else (also for
// blanks around S).
bool TryStrToInt(const std::string& S, std::int32_t& Value);

// The short date format, a strftime pattern such as "%d.%m.%Y" (date fields only).
const std::string& ShortDateFormat();
// Sets the short date format; tests set it explicitly.
void SetShortDateFormat(const std::string& Format);
// Sets the short date format from the locale (nl_langinfo(D_FMT)), a two-digit year
// ("%y") widened to four ("%Y"). Programs call it once after setlocale.
void InitShortDateFormat();

// The date of broken-down local time fields in the short date format.
std::string DateText(const std::tm& Local);
// Today's date (local time) in the short date format.
std::string TodayText();
// The date part of a packed MS-DOS date-time in the short date format; empty when the
// value holds no valid date.
std::string PackedDateText(std::int32_t PackedTime);

// A byte count in whole kilobytes, as the file lists and album pages show sizes: Size / 1024
// rounded to the nearest whole number, ties to even, in decimal without separators.
std::string KiloBytesText(std::int64_t Size);

// Lines of a text. A line ends at CR LF, at a lone CR or at a lone LF; text after the last
// line end is one more line. An empty text has no lines, and a final line end starts none.
// Every other byte (NUL too) belongs to a line.

// Where one line lies in its text: its characters are [Begin, End), the line end
// [End, Next); the next line starts at Next.
struct TextLine {
    std::size_t Begin;
    std::size_t End;
    std::size_t Next;
};
// The line of Text that starts at Begin (below Text's size); line ends CR LF, LF or CR.
TextLine LineAt(const std::string& Text, std::size_t Begin);
// The lines of Text from Start on (Start at most Text's size).
std::vector<TextLine> SplitLinePositions(const std::string& Text, std::size_t Start = 0);
// The lines of Text, their line ends dropped.
std::vector<std::string> SplitLines(const std::string& Text);
