#include "JpegStructure.h"

#include <fstream>
#include <iterator>

namespace {

// Position in natural order of the k-th coefficient in zig-zag order.
constexpr int ZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                            12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                            35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                            58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The example tables of the JPEG standard (Annex K), natural order.
constexpr int Luminance[64] = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                               58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                               22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                               77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                               103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};
constexpr int Chrominance[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                 24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

} // namespace

std::vector<int> ScaledStandardTable(int which, int quality) {
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    std::vector<int> t(64);
    for (int i = 0; i < 64; ++i) {
        const int v = ((which ? Chrominance : Luminance)[i] * scale + 50) / 100;
        t[std::size_t(i)] = v < 1 ? 1 : v > 255 ? 255 : v;
    }
    return t;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

JpegStructure ParseJpegStructure(const std::vector<std::uint8_t>& b) {
    JpegStructure s;
    const std::size_t n = b.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return s;
    std::size_t p = 2;
    while (p + 1 < n) {
        if (b[p] != 0xFF)
            return s;
        const int marker = b[p + 1];
        p += 2;
        if (marker == 0xFF) { // fill byte
            --p;
            continue;
        }
        s.Markers.push_back(marker);
        if (marker == 0xD9) {
            s.Valid = p == n;
            return s;
        }
        if (marker >= 0xD0 && marker <= 0xD7) {
            s.HasRestart = true;
            continue;
        }
        if (p + 2 > n)
            return s;
        const std::size_t len = std::size_t(b[p]) << 8 | b[p + 1];
        if (len < 2 || p + len > n)
            return s;
        const std::uint8_t* d = b.data() + p + 2;
        const std::size_t dl = len - 2;
        if (marker == 0xE0) {
            s.App0.assign(d, d + dl);
        } else if (marker == 0xDB) {
            for (std::size_t q = 0; q < dl;) {
                const int precision = d[q] >> 4, id = d[q] & 15;
                ++q;
                std::vector<int> table(64);
                for (int k = 0; k < 64 && q < dl; ++k) {
                    table[std::size_t(ZigZag[k])] = precision ? d[q] << 8 | d[q + 1] : d[q];
                    q += precision ? 2 : 1;
                }
                if (id < 4)
                    s.QuantTables[std::size_t(id)] = table;
            }
        } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                   marker != 0xCC) {
            s.FrameMarker = marker;
            s.Height = d[1] << 8 | d[2];
            s.Width = d[3] << 8 | d[4];
            for (int i = 0; i < d[5]; ++i)
                s.Components.push_back(
                    {d[6 + 3 * i], d[7 + 3 * i] >> 4, d[7 + 3 * i] & 15, d[8 + 3 * i]});
        } else if (marker == 0xDD) {
            s.HasRestart = true;
        }
        p += len;
        if (marker == 0xDA) { // entropy-coded data up to the next marker that is not RSTn
            ++s.ScanCount;
            while (p + 1 < n) {
                if (b[p] == 0xFF && b[p + 1] != 0 && !(b[p + 1] >= 0xD0 && b[p + 1] <= 0xD7))
                    break;
                if (b[p] == 0xFF && b[p + 1] >= 0xD0 && b[p + 1] <= 0xD7)
                    s.HasRestart = true;
                ++p;
            }
        }
    }
    return s;
}
