// UTF-8 stepping shared by the text and wildcard rules and the generator's name rules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One character of a UTF-8 text: its code point, or for a byte that does not start a
// valid sequence the negative value -(byte + 1), and the number of bytes it takes.
struct Utf8Char {
    long Code;
    std::size_t Length;
};

// The character that starts at Pos (Pos < Text.size()).
Utf8Char DecodeUtf8(std::string_view Text, std::size_t Pos);
// Appends the UTF-8 form of a code point (>= 0) or the raw byte of a negative value.
void AppendUtf8(std::string& Out, long Code);
// The upper-case form of a decoded character (towupper under the current locale);
// invalid bytes stay as they are.
long UpperChar(long Code);
