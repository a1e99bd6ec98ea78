/*
 * Text helpers: upper-casing UTF-8 character by character, parsing 32-bit integers in decimal or
 * hexadecimal, and turning dates into text. Dates use a process-wide strftime pattern, either set
 * directly or taken from the locale by InitShortDateFormat. Line splitting is built from LineAt:
 * SplitLinePositions chains its Next positions, and SplitLines cuts the texts out.
 */
#include "TextUtils.h"

#include <langinfo.h>

#include <cmath>

#include "DosDateTime.h"
#include "Utf8.h"

namespace {

// The process-wide short date format, like the class library's global.
std::string& DateFormatValue() {
    // This default holds until SetShortDateFormat or InitShortDateFormat replaces it.
    static std::string Format = "%m/%d/%Y";
    return Format;
}

} // namespace

std::string UpperText(const std::string& S) {
    std::string Out;
    Out.reserve(S.size());
    // Pos moves by each decoded length, so an invalid byte moves it by one and is copied back
    // unchanged.
    for (std::size_t Pos = 0; Pos < S.size();) {
        const Utf8Char C = DecodeUtf8(S, Pos);
        AppendUtf8(Out, UpperChar(C.Code));
        Pos += C.Length;
    }
    return Out;
}

std::string UpperFileName(const std::string& S) {
    return UpperText(S);
}

bool SameFileName(const std::string& A, const std::string& B) {
    return UpperFileName(A) == UpperFileName(B);
}

const std::string& ShortDateFormat() {
    return DateFormatValue();
}

void SetShortDateFormat(const std::string& Format) {
    DateFormatValue() = Format;
}

void InitShortDateFormat() {
    std::string Format = nl_langinfo(D_FMT);
    // A "%y" is widened only when an even number of "%" come before it. In "%%%y" two "%" come
    // before the match, so it becomes "%%%Y". In "%%y" one "%" comes before it, so it stays.
    for (std::size_t Pos = 0; (Pos = Format.find("%y", Pos)) != std::string::npos; Pos += 2) {
        // "%%y" is a literal percent sign followed by y.
        std::size_t Percents = 0;
        for (std::size_t I = Pos; I > 0 && Format[I - 1] == '%'; --I) {
            ++Percents;
        }
        if (Percents % 2 == 0) {
            Format[Pos + 1] = 'Y';
        }
    }
    // An empty locale pattern falls back to the same default the format starts with.
    if (Format.empty()) {
        Format = "%m/%d/%Y";
    }
    SetShortDateFormat(Format);
}

std::string DateText(const std::tm& Local) {
    const std::string& Format = ShortDateFormat();
    // An empty format gives an empty text. strftime returns 0 when the result does not fit the 256
    // bytes, so that also gives an empty text.
    if (Format.empty()) {
        return {};
    }
    std::tm T = Local;
    char Buffer[256];
    const std::size_t N = std::strftime(Buffer, sizeof Buffer, Format.c_str(), &T);
    return std::string(Buffer, N);
}

std::string TodayText() {
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    return DateText(Local);
}

std::string PackedDateText(std::int32_t PackedTime) {
    std::tm Local{};
    if (!UnpackDosDateTime(PackedTime, Local)) {
        return {};
    }
    return DateText(Local);
}

std::string KiloBytesText(std::int64_t Size) {
    // The default rounding mode rounds ties to even; the quotient of a file size is exact.
    return std::to_string(
        static_cast<long long>(std::nearbyint(static_cast<double>(Size) / 1024.0)));
}

bool TryStrToInt(const std::string& S, std::int32_t& Value) {
    std::size_t Pos = 0;
    bool Negative = false;
    if (Pos < S.size() && (S[Pos] == '+' || S[Pos] == '-')) {
        Negative = S[Pos] == '-';
        ++Pos;
    }
    bool Hex = false;
    if (Pos < S.size() && S[Pos] == '$') {
        Hex = true, Pos += 1;
    } else if (Pos + 1 < S.size() && S[Pos] == '0' && (S[Pos + 1] == 'x' || S[Pos + 1] == 'X')) {
        Hex = true, Pos += 2;
    } else if (Pos < S.size() && (S[Pos] == 'x' || S[Pos] == 'X')) {
        Hex = true, Pos += 1;
    }
    // A sign or prefix with no digits fails, as in "-", "$" or "0x".
    if (Pos >= S.size()) {
        return false;
    }
    std::uint64_t Magnitude = 0;
    // A negative decimal may reach 2147483648, so "-2147483648" parses. Hexadecimal is capped only
    // by 32 bits, so "-$1" gives 0xFFFFFFFF, which is -1.
    const std::uint64_t Limit = Hex ? 0xFFFFFFFFull : (Negative ? 0x80000000ull : 0x7FFFFFFFull);
    for (; Pos < S.size(); ++Pos) {
        const char C = S[Pos];
        int Digit;
        if (C >= '0' && C <= '9') {
            Digit = C - '0';
        } else if (Hex && C >= 'a' && C <= 'f') {
            Digit = C - 'a' + 10;
        } else if (Hex && C >= 'A' && C <= 'F') {
            Digit = C - 'A' + 10;
        } else {
            return false;
        }
        Magnitude = Magnitude * (Hex ? 16 : 10) + static_cast<std::uint64_t>(Digit);
        // Checking after each digit keeps Magnitude below 16 times the limit, so the 64-bit value
        // never overflows.
        if (Magnitude > Limit) {
            return false;
        }
    }
    const auto Bits = static_cast<std::uint32_t>(Magnitude);
    // The negation is done unsigned, wrapping modulo 2^32. For example, "-5" gives 0xFFFFFFFB,
    // which reads as -5.
    Value = static_cast<std::int32_t>(Negative ? 0u - Bits : Bits);
    return true;
}

// A plain loop: each byte is looked at once, however long the line.
TextLine LineAt(const std::string& Text, std::size_t Begin) {
    std::size_t End = Begin;
    while (End < Text.size() && Text[End] != '\r' && Text[End] != '\n') {
        ++End;
    }
    std::size_t Next = End;
    if (Next < Text.size()) {
        // CR LF counts as one line end only when the LF is there. "a\r\nb" gives the line [0,1)
        // with Next 3, and a final lone "\r" takes one byte.
        Next += Text[Next] == '\r' && Next + 1 < Text.size() && Text[Next + 1] == '\n' ? 2 : 1;
    }
    return {Begin, End, Next};
}

std::vector<TextLine> SplitLinePositions(const std::string& Text, std::size_t Start) {
    std::vector<TextLine> Lines;
    // Each line starts at the previous line's Next. The loop stops once Next reaches the end, so a
    // final line end starts no empty line.
    for (std::size_t Pos = Start; Pos < Text.size(); Pos = Lines.back().Next) {
        Lines.push_back(LineAt(Text, Pos));
    }
    return Lines;
}

std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> Lines;
    for (const TextLine& Line : SplitLinePositions(Text)) {
        Lines.push_back(Text.substr(Line.Begin, Line.End - Line.Begin));
    }
    return Lines;
}
