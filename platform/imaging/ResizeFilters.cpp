// The filter table of the resampler: weight functions and their supports.
#include "ResizeTransform.h"

#include <cmath>
#include <numbers>

namespace {

double Triangle(double x) {
    return x < 1 ? 1 - x : 0;
}
double Hermite(double x) {
    return x < 1 ? (2 * x - 3) * x * x + 1 : 0;
}
double Bell(double x) {
    if (x < 0.5)
        return 0.75 - x * x;
    if (x < 1.5)
        return 0.5 * (x - 1.5) * (x - 1.5);
    return 0;
}
double BSpline(double x) {
    if (x < 1)
        return 0.5 * x * x * x - x * x + 2.0 / 3.0;
    if (x < 2)
        return (2 - x) * (2 - x) * (2 - x) / 6;
    return 0;
}
// sinc(x) sinc(x / 3) with one sine instead of two, the resampler's weights taking most of a
// thumbnail's setup: with t = pi x / 3, sin(pi x) = sin(3t) = sin(t) (3 - 4 sin^2 t).
double Lanczos3(double x) {
    if (x >= 3)
        return 0;
    if (x == 0)
        return 1;
    const double t = std::numbers::pi * x / 3;
    const double s = std::sin(t);
    return s * s * (3 - 4 * s * s) / (3 * t * t);
}
// Mitchell-Netravali with B = C = 1/3.
double Mitchell(double x) {
    constexpr double B = 1.0 / 3, C = 1.0 / 3;
    if (x < 1)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) /
               6;
    if (x < 2)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x +
                (8 * B + 24 * C)) /
               6;
    return 0;
}

struct TFilter {
    double (*Weight)(double);
    double Support;
};
constexpr TFilter Filters[ResizeFilterCount] = {
    {Triangle, 1.0}, {Hermite, 1.0}, {Bell, 1.5}, {BSpline, 2.0}, {Lanczos3, 3.0}, {Mitchell, 2.0},
};

} // namespace

double ResizeFilterWeight(int filter, double x) {
    return Filters[filter].Weight(std::fabs(x));
}

double ResizeFilterSupport(int filter) {
    return Filters[filter].Support;
}
