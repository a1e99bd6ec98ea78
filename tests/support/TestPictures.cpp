#include "TestPictures.h"

#include <fstream>
#include <vector>

namespace {
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v), Put16(b, v >> 16);
}
} // namespace

void WriteTestBmp24(const std::string& path, int width, int height,
                    const std::function<TestRgb(int x, int y)>& pixel) {
    const std::uint32_t stride = (std::uint32_t(width) * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = stride * std::uint32_t(height);
    std::vector<std::uint8_t> b{'B', 'M'};
    Put32(b, 54 + imageSize), Put32(b, 0), Put32(b, 54);
    Put32(b, 40), Put32(b, std::uint32_t(width)), Put32(b, std::uint32_t(height));
    Put16(b, 1), Put16(b, 24), Put32(b, 0), Put32(b, imageSize);
    Put32(b, 2835), Put32(b, 2835), Put32(b, 0), Put32(b, 0);
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t start = b.size();
        for (int x = 0; x < width; ++x) {
            const TestRgb c = pixel(x, y);
            b.push_back(c.B), b.push_back(c.G), b.push_back(c.R);
        }
        b.resize(start + stride, 0);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
