// Text to the encoded form that the page writers put into href and src attributes.
#pragma once

#include <string>

// True exactly for the ASCII bytes 0-9, A-Z and a-z.
bool IsAlphaNum(char C);

// Keeps IsAlphaNum bytes and "/", ".", "-", "*", "_"; every other byte becomes "%" and
// two upper-case hexadecimal digits (each byte of a UTF-8 character separately).
std::string UrlEncode(const std::string& S);
