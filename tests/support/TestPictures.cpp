/*
 * Writes small synthetic pictures for tests. One is an uncompressed 24-bit BMP built byte by byte
 * from a per-pixel callback. The other is a JPEG compressed by libjpeg from a fixed sample
 * pattern, with the requested colour space, density and scan script.
 */
#include "TestPictures.h"

#include <csetjmp>
#include <fstream>
#include <vector>

namespace {
// Stores numbers little-endian, as BMP headers need.
void Put16(std::vector<std::uint8_t>& B, std::uint32_t V) {
    B.push_back(std::uint8_t(V)), B.push_back(std::uint8_t(V >> 8));
}
void Put32(std::vector<std::uint8_t>& B, std::uint32_t V) {
    Put16(B, V), Put16(B, V >> 16);
}

// Pub must stay the first member: libjpeg keeps a pointer to it, and the error handler casts that
// pointer back to the whole struct.
struct TTestErr {
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
};
} // namespace

void WriteTestBmp24(const std::string& Path, int Width, int Height,
                    const std::function<TestRgb(int X, int Y)>& Pixel) {
    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels, stored
    // in 16.
    const std::uint32_t Stride = (std::uint32_t(Width) * 3 + 3) / 4 * 4;
    const std::uint32_t ImageSize = Stride * std::uint32_t(Height);
    std::vector<std::uint8_t> B{'B', 'M'};
    // The 14-byte file header comes first, then the 40-byte info header, so pixel data starts at
    // byte 54.
    Put32(B, 54 + ImageSize), Put32(B, 0), Put32(B, 54);
    Put32(B, 40), Put32(B, std::uint32_t(Width)), Put32(B, std::uint32_t(Height));
    Put16(B, 1), Put16(B, 24), Put32(B, 0), Put32(B, ImageSize);
    Put32(B, 2835), Put32(B, 2835), Put32(B, 0), Put32(B, 0);
    // Rows are written bottom row first, which a positive height means, and each pixel is stored
    // as blue, green, red.
    for (int Y = Height - 1; Y >= 0; --Y) {
        const std::size_t Start = B.size();
        for (int X = 0; X < Width; ++X) {
            const TestRgb C = Pixel(X, Y);
            B.push_back(C.B), B.push_back(C.G), B.push_back(C.R);
        }
        B.resize(Start + Stride, 0);
    }
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
}

bool WriteTestJpeg(const std::string& Path, int W, int H, const TTestJpegOptions& O) {
    const int Components = O.Space == JCS_CMYK ? 4 : O.Space == JCS_GRAYSCALE ? 1 : 3;
    // Allocated before the setjmp: a longjmp must not cross an object with a destructor.
    std::vector<JSAMPLE> Row(std::size_t(W * Components));
    std::FILE* F = std::fopen(Path.c_str(), "wb");
    if (!F) {
        return false;
    }
    jpeg_compress_struct C;
    TTestErr Err;
    C.err = jpeg_std_error(&Err.Pub);
    // libjpeg's standard error exit ends the program; this handler jumps back to the setjmp below
    // instead.
    Err.Pub.error_exit = [](j_common_ptr Ci) {
        std::longjmp(reinterpret_cast<TTestErr*>(Ci->err)->Jump, 1);
    };
    if (setjmp(Err.Jump)) {
        jpeg_destroy_compress(&C);
        std::fclose(F);
        return false;
    }
    jpeg_create_compress(&C);
    jpeg_stdio_dest(&C, F);
    C.image_width = JDIMENSION(W);
    C.image_height = JDIMENSION(H);
    C.input_components = Components;
    C.in_color_space = O.Space;
    jpeg_set_defaults(&C);
    // These are set after jpeg_set_defaults, which would otherwise overwrite the density and scan
    // settings.
    C.density_unit = UINT8(O.DensityUnit);
    C.X_density = UINT16(O.XDensity);
    C.Y_density = UINT16(O.YDensity);
    if (!O.Scans.empty()) {
        C.scan_info = O.Scans.data();
        C.num_scans = int(O.Scans.size());
    }
    jpeg_start_compress(&C, TRUE);
    while (C.next_scanline < C.image_height) {
        for (std::size_t I = 0; I < Row.size(); ++I) {
            // Example: sample 1 of row 2 gets 7 + 6 = 13.
            Row[I] = JSAMPLE((I * 7 + C.next_scanline * 3) & 255);
        }
        JSAMPROW R = Row.data();
        jpeg_write_scanlines(&C, &R, 1);
    }
    jpeg_finish_compress(&C);
    jpeg_destroy_compress(&C);
    std::fclose(F);
    return true;
}
