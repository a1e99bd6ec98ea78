#include "TestPictures.h"

#include <csetjmp>
#include <fstream>
#include <vector>

namespace {
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v), Put16(b, v >> 16);
}

struct TTestErr {
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
};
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

bool WriteTestJpeg(const std::string& path, int w, int h, const TTestJpegOptions& o) {
    const int components = o.Space == JCS_CMYK ? 4 : o.Space == JCS_GRAYSCALE ? 1 : 3;
    // Allocated before the setjmp: a longjmp must not cross an object with a destructor.
    std::vector<JSAMPLE> row(std::size_t(w * components));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct c;
    TTestErr err;
    c.err = jpeg_std_error(&err.Pub);
    err.Pub.error_exit = [](j_common_ptr ci) {
        std::longjmp(reinterpret_cast<TTestErr*>(ci->err)->Jump, 1);
    };
    if (setjmp(err.Jump)) {
        jpeg_destroy_compress(&c);
        std::fclose(f);
        return false;
    }
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = o.Space;
    jpeg_set_defaults(&c);
    c.density_unit = UINT8(o.DensityUnit);
    c.X_density = UINT16(o.XDensity);
    c.Y_density = UINT16(o.YDensity);
    if (!o.Scans.empty()) {
        c.scan_info = o.Scans.data();
        c.num_scans = int(o.Scans.size());
    }
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = JSAMPLE((i * 7 + c.next_scanline * 3) & 255);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return true;
}
