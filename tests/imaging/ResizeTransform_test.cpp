// The resampler: exact sizes, the 2-pixel limit, properties over every filter, and agreement
// with a plain double-precision Lanczos-3.
#include "ResizeTransform.h"
#include "RowResampler.h"

#include "PictureCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A deterministic busy picture: gradients plus hashed noise.
TDibGraphic TestPicture(int w, int h, TPixelFormat format = TPixelFormat::pfTrueColor) {
    TDibGraphic g;
    g.SetSize(w, h, format);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = g.ScanLine(y);
        for (int i = 0; i < w * g.BytesPerPixel(); ++i) {
            const unsigned noise = (unsigned(i) * 2654435761u ^ unsigned(y) * 40503u) >> 24;
            row[i] = std::uint8_t((i * 255 / (w * g.BytesPerPixel()) + y * 3 + noise / 2) & 255);
        }
    }
    return g;
}

TDibGraphic Constant(int w, int h, TPixelFormat format, std::uint8_t value) {
    TDibGraphic g;
    g.SetSize(w, h, format);
    for (int y = 0; y < h; ++y)
        std::fill(g.ScanLine(y), g.ScanLine(y) + g.RowBytes(), value);
    return g;
}

TDibGraphic Resize(const TDibGraphic& src, int w, int h, int filter = LanczosFilter) {
    TResizeTransform t;
    t.TargetWidth = w;
    t.TargetHeight = h;
    t.Filter = filter;
    TDibGraphic dst;
    t.ApplyOnDest(src, dst);
    return dst;
}

double Mean(const TDibGraphic& g) {
    double sum = 0;
    for (int y = 0; y < g.Height(); ++y)
        for (std::size_t i = 0; i < g.RowBytes(); ++i)
            sum += g.ScanLine(y)[i];
    return sum / (double(g.RowBytes()) * g.Height());
}

struct SizeCase {
    int SrcW, SrcH, DstW, DstH;
};
const SizeCase Sizes[] = {
    {640, 480, 100, 75}, {97, 50, 99, 51}, {3, 7, 42, 100},  {50, 50, 100, 100},
    {1000, 12, 100, 2},  {2, 2, 2, 2},     {31, 17, 30, 18}, {5, 300, 2, 120},
};

// Plain separable Lanczos-3 in double precision: horizontal pass, then vertical, each output
// pixel the normalised sum over the source pixels inside the (widened when shrinking) kernel.
std::vector<double> ReferenceAxis(const std::vector<double>& in, int n, int stride, int count,
                                  int outN) {
    std::vector<double> out(std::size_t(outN) * std::size_t(count));
    const double scale = double(outN) / n;
    const double stretch = scale < 1 ? 1 / scale : 1;
    auto sinc = [](double v) {
        return v == 0 ? 1.0 : std::sin(std::numbers::pi * v) / (std::numbers::pi * v);
    };
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < outN; ++i) {
            const double centre = (i + 0.5) / scale - 0.5;
            double sum = 0, weights = 0;
            for (int j = 0; j < n; ++j) {
                const double x = std::fabs(j - centre) / stretch;
                if (x >= 3)
                    continue;
                const double w = sinc(x) * sinc(x / 3);
                sum += w * in[std::size_t(j) * std::size_t(stride) + std::size_t(k)];
                weights += w;
            }
            out[std::size_t(i) * std::size_t(count) + std::size_t(k)] = sum / weights;
        }
    return out;
}

TDibGraphic ReferenceLanczos(const TDibGraphic& src, int w, int h) {
    const int c = src.BytesPerPixel();
    const int sw = src.Width(), sh = src.Height();
    std::vector<double> horizontal;
    for (int y = 0; y < sh; ++y) {
        std::vector<double> row(src.ScanLine(y), src.ScanLine(y) + src.RowBytes());
        const std::vector<double> r = ReferenceAxis(row, sw, c, c, w);
        horizontal.insert(horizontal.end(), r.begin(), r.end());
    }
    // Vertical: each column of w * c samples.
    const std::vector<double> v = ReferenceAxis(horizontal, sh, w * c, w * c, h);
    TDibGraphic out;
    out.SetSize(w, h, src.PixelFormat());
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * c; ++i)
            out.ScanLine(y)[i] = std::uint8_t(std::clamp(
                std::lround(v[std::size_t(y) * std::size_t(w * c) + std::size_t(i)]), 0L, 255L));
    return out;
}

} // namespace

TEST(ResizeTransform, GivesExactlyTheTargetSizeKeepingFormatAndResolution) {
    for (const SizeCase& c : Sizes) {
        TDibGraphic src = TestPicture(c.SrcW, c.SrcH);
        src.XDpi = 300;
        src.YDpi = 72;
        const TDibGraphic dst = Resize(src, c.DstW, c.DstH);
        EXPECT_EQ(dst.Width(), c.DstW);
        EXPECT_EQ(dst.Height(), c.DstH);
        EXPECT_EQ(dst.PixelFormat(), TPixelFormat::pfTrueColor);
        EXPECT_EQ(dst.XDpi, 300);
        EXPECT_EQ(dst.YDpi, 72);
    }
}

TEST(ResizeTransform, RefusesTargetsBelowTwoAndLeavesTheDestination) {
    const TDibGraphic src = TestPicture(100, 100);
    const int targets[][2] = {{1, 50}, {50, 1}, {0, 0}, {1, 1}, {-5, 10}};
    for (const auto& t : targets) {
        TResizeTransform r;
        r.TargetWidth = t[0];
        r.TargetHeight = t[1];
        TDibGraphic dst = TestPicture(7, 5);
        EXPECT_THROW(r.ApplyOnDest(src, dst), EInvalidGraphic) << t[0] << "x" << t[1];
        EXPECT_EQ(dst.Width(), 7);
        EXPECT_EQ(dst.Height(), 5);
    }
    TResizeTransform r;
    r.TargetWidth = r.TargetHeight = 10;
    TDibGraphic dst;
    EXPECT_THROW(r.ApplyOnDest(TDibGraphic(), dst), EInvalidGraphic);
    r.Filter = ResizeFilterCount;
    EXPECT_THROW(r.ApplyOnDest(src, dst), EInvalidGraphic);
}

TEST(ResizeTransform, ConstantPictureStaysExactlyConstantWithEveryFilter) {
    for (int filter = 0; filter < ResizeFilterCount; ++filter)
        for (const SizeCase& c : Sizes)
            for (auto format : {TPixelFormat::pfTrueColor, TPixelFormat::pfGrey256})
                for (std::uint8_t v : {0, 1, 128, 254, 255}) {
                    const TDibGraphic dst =
                        Resize(Constant(c.SrcW, c.SrcH, format, v), c.DstW, c.DstH, filter);
                    for (int y = 0; y < dst.Height(); ++y)
                        for (std::size_t i = 0; i < dst.RowBytes(); ++i)
                            ASSERT_EQ(dst.ScanLine(y)[i], v)
                                << "filter " << filter << " " << c.SrcW << "x" << c.SrcH;
                }
}

TEST(ResizeTransform, MeanStaysWithinTwoLevelsWithEveryFilter) {
    for (int filter = 0; filter < ResizeFilterCount; ++filter)
        for (const SizeCase& c : Sizes) {
            if (c.SrcW * c.SrcH < 100)
                continue; // too few pixels for a meaningful mean
            const TDibGraphic src = TestPicture(c.SrcW, c.SrcH);
            const TDibGraphic dst = Resize(src, c.DstW, c.DstH, filter);
            EXPECT_NEAR(Mean(dst), Mean(src), 2.0)
                << "filter " << filter << " " << c.SrcW << "x" << c.SrcH;
        }
}

TEST(ResizeTransform, AgreesWithDoublePrecisionLanczos3) {
    const SizeCase cases[] = {{64, 48, 13, 10}, {37, 23, 11, 7},  {20, 20, 50, 31},
                              {97, 50, 99, 51}, {120, 9, 40, 30}, {10, 80, 3, 24}};
    for (const SizeCase& c : cases)
        for (auto format : {TPixelFormat::pfTrueColor, TPixelFormat::pfGrey256}) {
            const TDibGraphic src = TestPicture(c.SrcW, c.SrcH, format);
            const double psnr =
                Psnr(Resize(src, c.DstW, c.DstH), ReferenceLanczos(src, c.DstW, c.DstH));
            EXPECT_GE(psnr, 45) << c.SrcW << "x" << c.SrcH << " -> " << c.DstW << "x" << c.DstH;
        }
}

TEST(ResizeTransform, PaletteResultsAreNearestPaletteColoursLowestIndexOnTies) {
    // Entries 0 and 2 are the same red; a picture drawn with entry 2 comes back as entry 0.
    TDibGraphic src;
    src.SetSize(40, 30, TPixelFormat::pfColor16);
    src.Palette = {{255, 0, 0}, {0, 0, 255}, {255, 0, 0}, {0, 255, 0}};
    for (int y = 0; y < 30; ++y)
        std::fill(src.ScanLine(y), src.ScanLine(y) + 40, std::uint8_t(2));
    TDibGraphic dst = Resize(src, 9, 7);
    EXPECT_EQ(dst.PixelFormat(), TPixelFormat::pfColor16);
    EXPECT_EQ(dst.Palette, src.Palette);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(dst.ScanLine(y)[x], 0);

    // Blue and green halves: every result pixel is one of the palette's indices, and the
    // halves keep their colours away from the seam.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            src.ScanLine(y)[x] = x < 20 ? 1 : 3;
    dst = Resize(src, 20, 15);
    for (int y = 0; y < 15; ++y) {
        EXPECT_EQ(dst.ScanLine(y)[0], 1);
        EXPECT_EQ(dst.ScanLine(y)[19], 3);
        for (int x = 0; x < 20; ++x)
            ASSERT_LT(dst.ScanLine(y)[x], 4);
    }

    // 256 greys: the result holds only greys of the palette.
    const TDibGraphic grey = Resize(TestPicture(50, 40, TPixelFormat::pfGrey256), 17, 13);
    EXPECT_EQ(grey.PixelFormat(), TPixelFormat::pfGrey256);
    EXPECT_EQ(grey.Palette, GreyPalette(256));
}

TEST(ResizeTransform, WithoutInterpolationTakesSourcePixels) {
    TDibGraphic src;
    src.SetSize(8, 4, TPixelFormat::pfGrey256);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            src.ScanLine(y)[x] = std::uint8_t(x * 10 + y);
    TResizeTransform t;
    t.TargetWidth = 4;
    t.TargetHeight = 2;
    t.Interpolate = false;
    TDibGraphic dst;
    t.ApplyOnDest(src, dst);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dst.ScanLine(y)[x], (2 * x + 1) * 10 + 2 * y + 1);
}

TEST(ResizeTransform, StreamedRowsGiveTheSameResult) {
    const TDibGraphic src = TestPicture(300, 200);
    const TDibGraphic whole = Resize(src, 77, 51);
    TResizeTransform t;
    t.TargetWidth = 77;
    t.TargetHeight = 51;
    TPictureInfo info;
    info.Width = 300;
    info.Height = 200;
    ASSERT_TRUE(t.Start(info));
    for (int y = 0; y < 200; ++y)
        ASSERT_TRUE(t.Row(y, src.ScanLine(y)));
    EXPECT_FALSE(t.Row(200, src.ScanLine(0)));
    TDibGraphic streamed;
    t.Finish(streamed);
    EXPECT_EQ(Psnr(streamed, whole), 99);
}

TEST(ResizeFilters, TableEntries) {
    const double supports[] = {1.0, 1.0, 1.5, 2.0, 3.0, 2.0};
    for (int f = 0; f < ResizeFilterCount; ++f) {
        EXPECT_EQ(ResizeFilterSupport(f), supports[f]);
        EXPECT_EQ(ResizeFilterWeight(f, supports[f]), 0.0) << f;
        EXPECT_EQ(ResizeFilterWeight(f, 0.3), ResizeFilterWeight(f, -0.3)) << f;
    }
    EXPECT_EQ(ResizeFilterWeight(LanczosFilter, 0), 1.0);
    EXPECT_NEAR(ResizeFilterWeight(LanczosFilter, 1.0), 0.0, 1e-12);
    EXPECT_NEAR(ResizeFilterWeight(LanczosFilter, 0.5),
                std::sin(std::numbers::pi / 2) / (std::numbers::pi / 2) *
                    std::sin(std::numbers::pi / 6) / (std::numbers::pi / 6),
                1e-12);
    EXPECT_LT(ResizeFilterWeight(LanczosFilter, 1.5), 0.0); // the negative lobe
}

// The vector kernels of the vertical pass against the plain one: the very same pixels.
TEST(ResizeTransform, EveryKernelGivesTheSamePixels) {
    // The last one opens 73 output rows at once: every batch size of the kernels.
    const SizeCase cases[] = {
        {640, 480, 100, 75}, {97, 50, 99, 51}, {33, 300, 5, 77}, {20, 11, 90, 73}};
    for (const SizeCase& c : cases) {
        const TDibGraphic src = TestPicture(c.SrcW, c.SrcH);
        ASSERT_TRUE(TRowResampler::SelectKernel(0));
        const TDibGraphic plain = Resize(src, c.DstW, c.DstH);
        for (int kernel = 1; kernel < 3; ++kernel) {
            if (!TRowResampler::SelectKernel(kernel))
                continue;
            const TDibGraphic fast = Resize(src, c.DstW, c.DstH);
            EXPECT_EQ(Psnr(fast, plain), 99) << "kernel " << kernel << " " << c.SrcW;
        }
    }
    TRowResampler::SelectKernel(2) || TRowResampler::SelectKernel(1);
}
