/*
 * Checks IsAlphaNum against the ASCII letter and digit ranges for all 256 byte values. It also
 * checks UrlEncode against a table: letters, digits and / . - * _ pass through, and every other
 * byte, including ~ and bytes above 0x7F, becomes % and two uppercase hex digits.
 */
#include "UrlUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UrlUtils, IsAlphaNumIsAsciiOnly) {
    for (int B = 0; B < 256; ++B) {
        const bool Expected =
            (B >= '0' && B <= '9') || (B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z');
        // Where char is signed, bytes 128 to 255 arrive as negative values, so this also proves
        // they never count as alphanumeric.
        EXPECT_EQ(IsAlphaNum(static_cast<char>(B)), Expected) << "byte " << B;
    }
}

TEST(UrlUtils, UrlEncodeKeepsTheSafeSetAndEscapesEveryOtherByte) {
    struct Case {
        std::string In, Out;
    };
    const Case Cases[] = {
        {"", ""},
        {"a b/c.d-e*f_g", "a%20b/c.d-e*f_g"},
        {"100%", "100%25"},
        {"x&y=z", "x%26y%3Dz"},
        {"~+:", "%7E%2B%3A"},
        {"it's", "it%27s"},
        {"back\\slash", "back%5Cslash"},
        {"\xC4", "%C4"},
        {"\x80\xFF\x01", "%80%FF%01"},
        {"\xC3\xA5.jpg", "%C3%A5.jpg"}, // "å" byte by byte
        {"Zz09", "Zz09"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(UrlEncode(C.In), C.Out) << "input " << C.In;
    }
}

} // namespace
