/*
 * UTF-8 decoding and encoding that carries invalid bytes through as negative codes, plus locale
 * upper-casing of decoded characters. DecodeUtf8 gives a byte that does not start a valid sequence
 * the code -(byte+1), AppendUtf8 writes that byte back unchanged, and UpperChar leaves such codes
 * alone. Decoding and re-encoding any text therefore gives back the same bytes.
 */
#include "Utf8.h"

#include <cwctype>

Utf8Char DecodeUtf8(std::string_view Text, std::size_t Pos) {
    const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
    const unsigned char B0 = Byte(Pos);
    // For example, the byte 0x80 gives -129 and 0xFF gives -256. AppendUtf8 turns these back into
    // the byte with -Code-1.
    const Utf8Char Invalid{-static_cast<long>(B0) - 1, 1};
    if (B0 < 0x80) {
        return {B0, 1};
    }
    std::size_t Len;
    long Code;
    long Minimum;
    // A lead byte from 0x80 to 0xBF, or from 0xF8 up, matches no form and is invalid.
    if ((B0 & 0xE0) == 0xC0) {
        Len = 2, Code = B0 & 0x1F, Minimum = 0x80;
    } else if ((B0 & 0xF0) == 0xE0) {
        Len = 3, Code = B0 & 0x0F, Minimum = 0x800;
    } else if ((B0 & 0xF8) == 0xF0) {
        Len = 4, Code = B0 & 0x07, Minimum = 0x10000;
    } else {
        return Invalid;
    }
    // A sequence cut off by the end of the text is invalid, and only its first byte is consumed.
    if (Pos + Len > Text.size()) {
        return Invalid;
    }
    for (std::size_t I = 1; I < Len; ++I) {
        const unsigned char B = Byte(Pos + I);
        if ((B & 0xC0) != 0x80) {
            return Invalid;
        }
        // Each continuation byte adds six bits. For "é" (C3 A9), Code starts at 0x03 and becomes
        // (0x03<<6)|0x29 = 0xE9.
        Code = (Code << 6) | (B & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (Code < Minimum || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) {
        return Invalid;
    }
    return {Code, Len};
}

void AppendUtf8(std::string& Out, long Code) {
    if (Code < 0) {
        Out += static_cast<char>(-Code - 1);
    } else if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

long UpperChar(long Code) {
    if (Code < 0) {
        return Code;
    }
    // towupper maps one wide character under the current locale. Characters it does not map come
    // back unchanged.
    const long Upper = static_cast<long>(std::towupper(static_cast<wint_t>(Code)));
    // A mapping outside Unicode or into the surrogates would not encode back.
    if (Upper < 0 || Upper > 0x10FFFF || (Upper >= 0xD800 && Upper <= 0xDFFF)) {
        return Code;
    }
    return Upper;
}
