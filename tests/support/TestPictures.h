// Test helper: small picture files written byte by byte, without the imaging layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <cstdio>

#include <jpeglib.h>

struct TestRgb {
    std::uint8_t R = 0, G = 0, B = 0;
};

// A bottom-up 24-bit BMP of Width x Height, each pixel from Pixel(x, y) (y = 0 at the top).
void WriteTestBmp24(const std::string& Path, int Width, int Height,
                    const std::function<TestRgb(int X, int Y)>& Pixel);

// A JPEG written by libjpeg directly, for the cases our writer never produces
// (CMYK, odd densities, long scan scripts). The rows are a fixed pattern.
struct TTestJpegOptions {
    J_COLOR_SPACE Space = JCS_RGB;
    int DensityUnit = 1;
    int XDensity = 72, YDensity = 72;
    std::vector<jpeg_scan_info> Scans;
};
bool WriteTestJpeg(const std::string& Path, int W, int H, const TTestJpegOptions& O = {});
