/*
 * Reads a JPEG's segments in file order without decoding them. It records the markers, the APP0
 * payload, the frame size and components, the quantization tables in natural order, the number of
 * scans and whether restarts occur. It stops at the first malformed spot and returns what it has,
 * with Valid set only when the end-of-image marker ends the file. It also rebuilds the
 * libjpeg-scaled standard tables for comparison.
 */
#include "JpegStructure.h"

#include <fstream>
#include <iterator>

namespace {

// Position in natural order of the k-th coefficient in zig-zag order.
constexpr int kZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The example tables of the JPEG standard (Annex K), natural order.
constexpr int kLuminance[64] = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                                58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                                22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                                77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                                103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};
constexpr int kChrominance[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                  24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

} // namespace

std::vector<int> ScaledStandardTable(int Which, int Quality) {
    // Example: quality 75 gives Scale 50, so the first luminance entry 16 becomes (800 + 50) / 100
    // = 8; quality 100 gives Scale 0, and every entry clamps to 1.
    const int Scale = Quality < 50 ? 5000 / Quality : 200 - 2 * Quality;
    std::vector<int> T(64);
    for (int I = 0; I < 64; ++I) {
        const int V = ((Which ? kChrominance : kLuminance)[I] * Scale + 50) / 100;
        T[std::size_t(I)] = V < 1 ? 1 : V > 255 ? 255 : V;
    }
    return T;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

JpegStructure ParseJpegStructure(const std::vector<std::uint8_t>& B) {
    JpegStructure S;
    const std::size_t N = B.size();
    if (N < 4 || B[0] != 0xFF || B[1] != 0xD8) {
        return S;
    }
    std::size_t P = 2;
    while (P + 1 < N) {
        if (B[P] != 0xFF) {
            return S;
        }
        const int Marker = B[P + 1];
        P += 2;
        if (Marker == 0xFF) { // fill byte
            // Steps back one byte so that the second 0xFF serves as the lead byte of the marker
            // that follows.
            --P;
            continue;
        }
        S.Markers.push_back(Marker);
        if (Marker == 0xD9) {
            // Any bytes after the end-of-image marker leave Valid false.
            S.Valid = P == N;
            return S;
        }
        // Restart markers stand alone, with no length field.
        if (Marker >= 0xD0 && Marker <= 0xD7) {
            S.HasRestart = true;
            continue;
        }
        if (P + 2 > N) {
            return S;
        }
        // The big-endian length counts its own two bytes, so the payload is Len - 2 bytes.
        const std::size_t Len = std::size_t(B[P]) << 8 | B[P + 1];
        if (Len < 2 || P + Len > N) {
            return S;
        }
        const std::uint8_t* D = B.data() + P + 2;
        const std::size_t Dl = Len - 2;
        if (Marker == 0xE0) {
            S.App0.assign(D, D + Dl);
        } else if (Marker == 0xDB) {
            // Each table starts with one byte: its high nibble is the precision (nonzero means
            // 16-bit entries) and its low nibble is the id. The entries come in zig-zag order and
            // are placed back in natural order. A segment may hold several tables; tables with ids
            // above 3 are read but not kept.
            for (std::size_t Q = 0; Q < Dl;) {
                const int Precision = D[Q] >> 4, Id = D[Q] & 15;
                ++Q;
                std::vector<int> Table(64);
                for (int K = 0; K < 64 && Q < Dl; ++K) {
                    Table[std::size_t(kZigZag[K])] = Precision ? D[Q] << 8 | D[Q + 1] : D[Q];
                    Q += Precision ? 2 : 1;
                }
                if (Id < 4) {
                    S.QuantTables[std::size_t(Id)] = Table;
                }
            }
        } else if (Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 &&
                   Marker != 0xCC) {
            // These are the start-of-frame markers; 0xC4, 0xC8 and 0xCC, the other markers in that
            // range, are left out.
            S.FrameMarker = Marker;
            S.Height = D[1] << 8 | D[2];
            S.Width = D[3] << 8 | D[4];
            for (int I = 0; I < D[5]; ++I) {
                S.Components.push_back(
                    {D[6 + 3 * I], D[7 + 3 * I] >> 4, D[7 + 3 * I] & 15, D[8 + 3 * I]});
            }
        } else if (Marker == 0xDD) {
            S.HasRestart = true;
        }
        P += Len;
        if (Marker == 0xDA) { // entropy-coded data up to the next marker that is not RSTn
            ++S.ScanCount;
            while (P + 1 < N) {
                // A 0xFF followed by 0 is a stuffed data byte, and a restart marker stays inside
                // the scan. Any other marker ends the scan and is left at P for the outer loop.
                if (B[P] == 0xFF && B[P + 1] != 0 && !(B[P + 1] >= 0xD0 && B[P + 1] <= 0xD7)) {
                    break;
                }
                if (B[P] == 0xFF && B[P + 1] >= 0xD0 && B[P + 1] <= 0xD7) {
                    S.HasRestart = true;
                }
                ++P;
            }
        }
    }
    return S;
}
