#include "PictureCompare.h"

#include <gtest/gtest.h>

#include <cmath>

double Psnr(const TDibGraphic& a, const TDibGraphic& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) {
        ADD_FAILURE() << "Psnr of unlike pictures: " << a.Width() << "x" << a.Height() << " format "
                      << int(a.PixelFormat()) << " against " << b.Width() << "x" << b.Height()
                      << " format " << int(b.PixelFormat());
        return 0;
    }
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (std::size_t i = 0; i < a.RowBytes(); ++i) {
            const double d = a.ScanLine(y)[i] - b.ScanLine(y)[i];
            sum += d * d;
        }
    const double mse = sum / (double(a.RowBytes()) * a.Height());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}
