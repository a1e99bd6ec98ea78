/*
 * Computes PSNR from the mean squared difference over every byte of every row of two pictures of
 * the same size and format.
 */
#include "PictureCompare.h"

#include <gtest/gtest.h>

#include <cmath>

double Psnr(const TDibGraphic& A, const TDibGraphic& B) {
    if (A.Width() != B.Width() || A.Height() != B.Height() || A.PixelFormat() != B.PixelFormat()) {
        ADD_FAILURE() << "Psnr of unlike pictures: " << A.Width() << "x" << A.Height() << " format "
                      << int(A.PixelFormat()) << " against " << B.Width() << "x" << B.Height()
                      << " format " << int(B.PixelFormat());
        // ADD_FAILURE records the failure without ending the test, so the caller still receives
        // this 0.
        return 0;
    }
    double Sum = 0;
    for (int Y = 0; Y < A.Height(); ++Y) {
        for (std::size_t I = 0; I < A.RowBytes(); ++I) {
            const double D = A.ScanLine(Y)[I] - B.ScanLine(Y)[I];
            Sum += D * D;
        }
    }
    const double Mse = Sum / (double(A.RowBytes()) * A.Height());
    // Example: a mean squared error of 1 gives 10 * log10(65025), about 48.1 dB; identical
    // pictures give a fixed 99 instead of dividing by zero.
    return Mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / Mse);
}
