// The filter table of the resampler: weight functions and their supports.
#include "ResizeTransform.h"

#include <cmath>
#include <numbers>

namespace {

double Triangle(double X) {
    return X < 1 ? 1 - X : 0;
}
double Hermite(double X) {
    return X < 1 ? (2 * X - 3) * X * X + 1 : 0;
}
double Bell(double X) {
    if (X < 0.5) {
        return 0.75 - X * X;
    }
    if (X < 1.5) {
        return 0.5 * (X - 1.5) * (X - 1.5);
    }
    return 0;
}
double BSpline(double X) {
    if (X < 1) {
        return 0.5 * X * X * X - X * X + 2.0 / 3.0;
    }
    if (X < 2) {
        return (2 - X) * (2 - X) * (2 - X) / 6;
    }
    return 0;
}
// sinc(x) sinc(x / 3) with one sine instead of two, the resampler's weights taking most of a
// thumbnail's setup: with t = pi x / 3, sin(pi x) = sin(3t) = sin(t) (3 - 4 sin^2 t).
double Lanczos3(double X) {
    if (X >= 3) {
        return 0;
    }
    if (X == 0) {
        return 1;
    }
    const double T = std::numbers::pi * X / 3;
    const double S = std::sin(T);
    return S * S * (3 - 4 * S * S) / (3 * T * T);
}
// Mitchell-Netravali with B = C = 1/3.
double Mitchell(double X) {
    constexpr double kB = 1.0 / 3, kC = 1.0 / 3;
    if (X < 1) {
        return ((12 - 9 * kB - 6 * kC) * X * X * X + (-18 + 12 * kB + 6 * kC) * X * X +
                (6 - 2 * kB)) /
               6;
    }
    if (X < 2) {
        return ((-kB - 6 * kC) * X * X * X + (6 * kB + 30 * kC) * X * X + (-12 * kB - 48 * kC) * X +
                (8 * kB + 24 * kC)) /
               6;
    }
    return 0;
}

struct TFilter {
    double (*Weight)(double);
    double Support;
};
constexpr TFilter kFilters[kResizeFilterCount] = {
    {Triangle, 1.0}, {Hermite, 1.0}, {Bell, 1.5}, {BSpline, 2.0}, {Lanczos3, 3.0}, {Mitchell, 2.0},
};

} // namespace

double ResizeFilterWeight(int Filter, double X) {
    return kFilters[Filter].Weight(std::fabs(X));
}

double ResizeFilterSupport(int Filter) {
    return kFilters[Filter].Support;
}
