#include "TextUtils.h"

#include <langinfo.h>

#include <cmath>

#include "DosDateTime.h"
#include "Utf8.h"

namespace {

// The process-wide short date format, like the class library's global.
std::string& DateFormatValue() {
    static std::string format = "%m/%d/%Y";
    return format;
}

} // namespace

std::string UpperText(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        const Utf8Char c = DecodeUtf8(s, pos);
        AppendUtf8(out, UpperChar(c.Code));
        pos += c.Length;
    }
    return out;
}

std::string UpperFileName(const std::string& s) {
    return UpperText(s);
}

bool SameFileName(const std::string& a, const std::string& b) {
    return UpperFileName(a) == UpperFileName(b);
}

const std::string& ShortDateFormat() {
    return DateFormatValue();
}

void SetShortDateFormat(const std::string& format) {
    DateFormatValue() = format;
}

void InitShortDateFormat() {
    std::string format = nl_langinfo(D_FMT);
    for (std::size_t pos = 0; (pos = format.find("%y", pos)) != std::string::npos; pos += 2) {
        // "%%y" is a literal percent sign followed by y.
        std::size_t percents = 0;
        for (std::size_t i = pos; i > 0 && format[i - 1] == '%'; --i) {
            ++percents;
        }
        if (percents % 2 == 0) {
            format[pos + 1] = 'Y';
        }
    }
    if (format.empty()) {
        format = "%m/%d/%Y";
    }
    SetShortDateFormat(format);
}

std::string DateText(const std::tm& local) {
    const std::string& format = ShortDateFormat();
    if (format.empty()) {
        return {};
    }
    std::tm t = local;
    char buffer[256];
    const std::size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &t);
    return std::string(buffer, n);
}

std::string TodayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DateText(local);
}

std::string PackedDateText(std::int32_t packedTime) {
    std::tm local{};
    if (!UnpackDosDateTime(packedTime, local)) {
        return {};
    }
    return DateText(local);
}

std::string KiloBytesText(std::int64_t size) {
    // The default rounding mode rounds ties to even; the quotient of a file size is exact.
    return std::to_string(
        static_cast<long long>(std::nearbyint(static_cast<double>(size) / 1024.0)));
}

bool TryStrToInt(const std::string& s, std::int32_t& value) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    bool hex = false;
    if (pos < s.size() && s[pos] == '$') {
        hex = true, pos += 1;
    } else if (pos + 1 < s.size() && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) {
        hex = true, pos += 2;
    } else if (pos < s.size() && (s[pos] == 'x' || s[pos] == 'X')) {
        hex = true, pos += 1;
    }
    if (pos >= s.size()) {
        return false;
    }
    std::uint64_t magnitude = 0;
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (magnitude > limit) {
            return false;
        }
    }
    const auto bits = static_cast<std::uint32_t>(magnitude);
    value = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return true;
}

std::vector<TextLine> SplitLinePositions(const std::string& text, std::size_t start) {
    std::vector<TextLine> lines;
    std::size_t pos = start;
    while (pos < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back({pos, text.size(), text.size()});
            break;
        }
        std::size_t next = end + 1;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n') {
            ++next;
        }
        lines.push_back({pos, end, next});
        pos = next;
    }
    return lines;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (const TextLine& line : SplitLinePositions(text)) {
        lines.push_back(text.substr(line.Begin, line.End - line.Begin));
    }
    return lines;
}
