#include "Utf8.h"

#include <cwctype>

Utf8Char DecodeUtf8(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    const Utf8Char invalid{-static_cast<long>(b0) - 1, 1};
    if (b0 < 0x80) {
        return {b0, 1};
    }
    std::size_t len;
    long code;
    long minimum;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, code = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, code = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, code = b0 & 0x07, minimum = 0x10000;
    } else {
        return invalid;
    }
    if (pos + len > text.size()) {
        return invalid;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            return invalid;
        }
        code = (code << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return invalid;
    }
    return {code, len};
}

void AppendUtf8(std::string& out, long code) {
    if (code < 0) {
        out += static_cast<char>(-code - 1);
    } else if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

long UpperChar(long code) {
    if (code < 0) {
        return code;
    }
    const long upper = static_cast<long>(std::towupper(static_cast<wint_t>(code)));
    // A mapping outside Unicode or into the surrogates would not encode back.
    if (upper < 0 || upper > 0x10FFFF || (upper >= 0xD800 && upper <= 0xDFFF)) {
        return code;
    }
    return upper;
}
