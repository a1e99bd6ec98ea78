/*
 * Percent-encodes text byte by byte for links in the pages.
 */
#include "UrlUtils.h"

bool IsAlphaNum(char C) {
    return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

std::string UrlEncode(const std::string& S) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string Result;
    Result.reserve(S.size());
    for (char C : S) {
        if (IsAlphaNum(C) || C == '/' || C == '.' || C == '-' || C == '*' || C == '_') {
            Result += C;
        } else {
            // The cast to unsigned comes first so that a byte such as 0xC3 gives B >> 4 = 12 and B
            // & 0x0F = 3, that is "%C3", and never a negative index.
            const auto B = static_cast<unsigned char>(C);
            Result += '%';
            Result += Hex[B >> 4];
            Result += Hex[B & 0x0F];
        }
    }
    return Result;
}
