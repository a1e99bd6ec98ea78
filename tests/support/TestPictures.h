// Test helper: small picture files written byte by byte, without the imaging layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct TestRgb {
    std::uint8_t R = 0, G = 0, B = 0;
};

// A bottom-up 24-bit BMP of Width x Height, each pixel from Pixel(x, y) (y = 0 at the top).
void WriteTestBmp24(const std::string& path, int width, int height,
                    const std::function<TestRgb(int x, int y)>& pixel);
