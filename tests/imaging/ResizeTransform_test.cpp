// The resampler: exact sizes, the 2-pixel limit, properties over every filter, and agreement
// with a plain double-precision Lanczos-3.
#include "ResizeTransform.h"
#include "RowResampler.h"

#include "CaseNames.h"
#include "PictureCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A deterministic busy picture: gradients plus hashed noise.
TDibGraphic TestPicture(int W, int H, TPixelFormat Format = TPixelFormat::pfTrueColor) {
    TDibGraphic G;
    G.SetSize(W, H, Format);
    for (int Y = 0; Y < H; ++Y) {
        std::uint8_t* Row = G.ScanLine(Y);
        for (int I = 0; I < W * G.BytesPerPixel(); ++I) {
            const unsigned Noise = (unsigned(I) * 2654435761u ^ unsigned(Y) * 40503u) >> 24;
            Row[I] = std::uint8_t((I * 255 / (W * G.BytesPerPixel()) + Y * 3 + Noise / 2) & 255);
        }
    }
    return G;
}

TDibGraphic Constant(int W, int H, TPixelFormat Format, std::uint8_t Value) {
    TDibGraphic G;
    G.SetSize(W, H, Format);
    for (int Y = 0; Y < H; ++Y) {
        std::fill(G.ScanLine(Y), G.ScanLine(Y) + G.RowBytes(), Value);
    }
    return G;
}

TDibGraphic Resize(const TDibGraphic& Src, int W, int H, int Filter = kLanczosFilter) {
    TResizeTransform T;
    T.TargetWidth = W;
    T.TargetHeight = H;
    T.Filter = Filter;
    TDibGraphic Dst;
    T.ApplyOnDest(Src, Dst);
    return Dst;
}

double Mean(const TDibGraphic& G) {
    double Sum = 0;
    for (int Y = 0; Y < G.Height(); ++Y) {
        for (std::size_t I = 0; I < G.RowBytes(); ++I) {
            Sum += G.ScanLine(Y)[I];
        }
    }
    return Sum / (double(G.RowBytes()) * G.Height());
}

struct SizeCase {
    int SrcW, SrcH, DstW, DstH;
};
const SizeCase kSizes[] = {
    {640, 480, 100, 75}, {97, 50, 99, 51}, {3, 7, 42, 100},  {50, 50, 100, 100},
    {1000, 12, 100, 2},  {2, 2, 2, 2},     {31, 17, 30, 18}, {5, 300, 2, 120},
};

// Plain separable Lanczos-3 in double precision: horizontal pass, then vertical, each output
// pixel the normalised sum over the source pixels inside the (widened when shrinking) kernel.
std::vector<double> ReferenceAxis(const std::vector<double>& In, int N, int Stride, int Count,
                                  int OutN) {
    std::vector<double> Out(std::size_t(OutN) * std::size_t(Count));
    const double Scale = double(OutN) / N;
    const double Stretch = Scale < 1 ? 1 / Scale : 1;
    auto Sinc = [](double V) {
        return V == 0 ? 1.0 : std::sin(std::numbers::pi * V) / (std::numbers::pi * V);
    };
    for (int K = 0; K < Count; ++K) {
        for (int I = 0; I < OutN; ++I) {
            const double Centre = (I + 0.5) / Scale - 0.5;
            double Sum = 0, Weights = 0;
            for (int J = 0; J < N; ++J) {
                const double X = std::fabs(J - Centre) / Stretch;
                if (X >= 3) {
                    continue;
                }
                const double W = Sinc(X) * Sinc(X / 3);
                Sum += W * In[std::size_t(J) * std::size_t(Stride) + std::size_t(K)];
                Weights += W;
            }
            Out[std::size_t(I) * std::size_t(Count) + std::size_t(K)] = Sum / Weights;
        }
    }
    return Out;
}

TDibGraphic ReferenceLanczos(const TDibGraphic& Src, int W, int H) {
    const int C = Src.BytesPerPixel();
    const int Sw = Src.Width(), Sh = Src.Height();
    std::vector<double> Horizontal;
    for (int Y = 0; Y < Sh; ++Y) {
        std::vector<double> Row(Src.ScanLine(Y), Src.ScanLine(Y) + Src.RowBytes());
        const std::vector<double> R = ReferenceAxis(Row, Sw, C, C, W);
        Horizontal.insert(Horizontal.end(), R.begin(), R.end());
    }
    // Vertical: each column of w * c samples.
    const std::vector<double> V = ReferenceAxis(Horizontal, Sh, W * C, W * C, H);
    TDibGraphic Out;
    Out.SetSize(W, H, Src.PixelFormat());
    for (int Y = 0; Y < H; ++Y) {
        for (int I = 0; I < W * C; ++I) {
            Out.ScanLine(Y)[I] = std::uint8_t(std::clamp(
                std::lround(V[std::size_t(Y) * std::size_t(W * C) + std::size_t(I)]), 0L, 255L));
        }
    }
    return Out;
}

} // namespace

TEST(ResizeTransform, GivesExactlyTheTargetSizeKeepingFormatAndResolution) {
    for (const SizeCase& C : kSizes) {
        TDibGraphic Src = TestPicture(C.SrcW, C.SrcH);
        Src.XDpi = 300;
        Src.YDpi = 72;
        const TDibGraphic Dst = Resize(Src, C.DstW, C.DstH);
        EXPECT_EQ(Dst.Width(), C.DstW);
        EXPECT_EQ(Dst.Height(), C.DstH);
        EXPECT_EQ(Dst.PixelFormat(), TPixelFormat::pfTrueColor);
        EXPECT_EQ(Dst.XDpi, 300);
        EXPECT_EQ(Dst.YDpi, 72);
    }
}

TEST(ResizeTransform, RefusesTargetsBelowTwoAndLeavesTheDestination) {
    const TDibGraphic Src = TestPicture(100, 100);
    const int Targets[][2] = {{1, 50}, {50, 1}, {0, 0}, {1, 1}, {-5, 10}};
    for (const auto& T : Targets) {
        TResizeTransform R;
        R.TargetWidth = T[0];
        R.TargetHeight = T[1];
        TDibGraphic Dst = TestPicture(7, 5);
        EXPECT_THROW(R.ApplyOnDest(Src, Dst), EInvalidGraphic) << T[0] << "x" << T[1];
        EXPECT_EQ(Dst.Width(), 7);
        EXPECT_EQ(Dst.Height(), 5);
    }
    TResizeTransform R;
    R.TargetWidth = R.TargetHeight = 10;
    TDibGraphic Dst;
    EXPECT_THROW(R.ApplyOnDest(TDibGraphic(), Dst), EInvalidGraphic);
    R.Filter = kResizeFilterCount;
    EXPECT_THROW(R.ApplyOnDest(Src, Dst), EInvalidGraphic);
}

TEST(ResizeTransform, ConstantPictureStaysExactlyConstantWithEveryFilter) {
    for (int Filter = 0; Filter < kResizeFilterCount; ++Filter) {
        for (const SizeCase& C : kSizes) {
            for (auto Format : {TPixelFormat::pfTrueColor, TPixelFormat::pfGrey256}) {
                for (std::uint8_t V : {0, 1, 128, 254, 255}) {
                    const TDibGraphic Dst =
                        Resize(Constant(C.SrcW, C.SrcH, Format, V), C.DstW, C.DstH, Filter);
                    for (int Y = 0; Y < Dst.Height(); ++Y) {
                        for (std::size_t I = 0; I < Dst.RowBytes(); ++I) {
                            ASSERT_EQ(Dst.ScanLine(Y)[I], V)
                                << "filter " << Filter << " " << C.SrcW << "x" << C.SrcH;
                        }
                    }
                }
            }
        }
    }
}

TEST(ResizeTransform, MeanStaysWithinTwoLevelsWithEveryFilter) {
    for (int Filter = 0; Filter < kResizeFilterCount; ++Filter) {
        for (const SizeCase& C : kSizes) {
            if (C.SrcW * C.SrcH < 100) {
                continue; // too few pixels for a meaningful mean
            }
            const TDibGraphic Src = TestPicture(C.SrcW, C.SrcH);
            const TDibGraphic Dst = Resize(Src, C.DstW, C.DstH, Filter);
            EXPECT_NEAR(Mean(Dst), Mean(Src), 2.0)
                << "filter " << Filter << " " << C.SrcW << "x" << C.SrcH;
        }
    }
}

TEST(ResizeTransform, AgreesWithDoublePrecisionLanczos3) {
    const SizeCase Cases[] = {{64, 48, 13, 10}, {37, 23, 11, 7},  {20, 20, 50, 31},
                              {97, 50, 99, 51}, {120, 9, 40, 30}, {10, 80, 3, 24}};
    for (const SizeCase& C : Cases) {
        for (auto Format : {TPixelFormat::pfTrueColor, TPixelFormat::pfGrey256}) {
            const TDibGraphic Src = TestPicture(C.SrcW, C.SrcH, Format);
            const double PsnrDb =
                Psnr(Resize(Src, C.DstW, C.DstH), ReferenceLanczos(Src, C.DstW, C.DstH));
            EXPECT_GE(PsnrDb, 45) << C.SrcW << "x" << C.SrcH << " -> " << C.DstW << "x" << C.DstH;
        }
    }
}

TEST(ResizeTransform, PaletteResultsAreNearestPaletteColoursLowestIndexOnTies) {
    // Entries 0 and 2 are the same red; a picture drawn with entry 2 comes back as entry 0.
    TDibGraphic Src;
    Src.SetSize(40, 30, TPixelFormat::pfColor16);
    Src.Palette = {{255, 0, 0}, {0, 0, 255}, {255, 0, 0}, {0, 255, 0}};
    for (int Y = 0; Y < 30; ++Y) {
        std::fill(Src.ScanLine(Y), Src.ScanLine(Y) + 40, std::uint8_t(2));
    }
    TDibGraphic Dst = Resize(Src, 9, 7);
    EXPECT_EQ(Dst.PixelFormat(), TPixelFormat::pfColor16);
    EXPECT_EQ(Dst.Palette, Src.Palette);
    for (int Y = 0; Y < 7; ++Y) {
        for (int X = 0; X < 9; ++X) {
            ASSERT_EQ(Dst.ScanLine(Y)[X], 0);
        }
    }

    // Blue and green halves: every result pixel is one of the palette's indices, and the
    // halves keep their colours away from the seam.
    for (int Y = 0; Y < 30; ++Y) {
        for (int X = 0; X < 40; ++X) {
            Src.ScanLine(Y)[X] = X < 20 ? 1 : 3;
        }
    }
    Dst = Resize(Src, 20, 15);
    for (int Y = 0; Y < 15; ++Y) {
        EXPECT_EQ(Dst.ScanLine(Y)[0], 1);
        EXPECT_EQ(Dst.ScanLine(Y)[19], 3);
        for (int X = 0; X < 20; ++X) {
            ASSERT_LT(Dst.ScanLine(Y)[X], 4);
        }
    }

    // 256 greys: the result holds only greys of the palette.
    const TDibGraphic Grey = Resize(TestPicture(50, 40, TPixelFormat::pfGrey256), 17, 13);
    EXPECT_EQ(Grey.PixelFormat(), TPixelFormat::pfGrey256);
    EXPECT_EQ(Grey.Palette, GreyPalette(256));
}

TEST(ResizeTransform, WithoutInterpolationTakesSourcePixels) {
    TDibGraphic Src;
    Src.SetSize(8, 4, TPixelFormat::pfGrey256);
    for (int Y = 0; Y < 4; ++Y) {
        for (int X = 0; X < 8; ++X) {
            Src.ScanLine(Y)[X] = std::uint8_t(X * 10 + Y);
        }
    }
    TResizeTransform T;
    T.TargetWidth = 4;
    T.TargetHeight = 2;
    T.Interpolate = false;
    TDibGraphic Dst;
    T.ApplyOnDest(Src, Dst);
    for (int Y = 0; Y < 2; ++Y) {
        for (int X = 0; X < 4; ++X) {
            EXPECT_EQ(Dst.ScanLine(Y)[X], (2 * X + 1) * 10 + 2 * Y + 1);
        }
    }
}

TEST(ResizeTransform, StreamedRowsGiveTheSameResult) {
    const TDibGraphic Src = TestPicture(300, 200);
    const TDibGraphic Whole = Resize(Src, 77, 51);
    TResizeTransform T;
    T.TargetWidth = 77;
    T.TargetHeight = 51;
    TPictureInfo Info;
    Info.Width = 300;
    Info.Height = 200;
    ASSERT_TRUE(T.Start(Info));
    for (int Y = 0; Y < 200; ++Y) {
        ASSERT_TRUE(T.Row(Y, Src.ScanLine(Y)));
    }
    EXPECT_FALSE(T.Row(200, Src.ScanLine(0)));
    TDibGraphic Streamed;
    T.Finish(Streamed);
    EXPECT_EQ(Psnr(Streamed, Whole), 99);
}

TEST(ResizeFilters, TableEntries) {
    const double Supports[] = {1.0, 1.0, 1.5, 2.0, 3.0, 2.0};
    for (int F = 0; F < kResizeFilterCount; ++F) {
        EXPECT_EQ(ResizeFilterSupport(F), Supports[F]);
        EXPECT_EQ(ResizeFilterWeight(F, Supports[F]), 0.0) << F;
        EXPECT_EQ(ResizeFilterWeight(F, 0.3), ResizeFilterWeight(F, -0.3)) << F;
    }
    EXPECT_EQ(ResizeFilterWeight(kLanczosFilter, 0), 1.0);
    EXPECT_NEAR(ResizeFilterWeight(kLanczosFilter, 1.0), 0.0, 1e-12);
    EXPECT_NEAR(ResizeFilterWeight(kLanczosFilter, 0.5),
                std::sin(std::numbers::pi / 2) / (std::numbers::pi / 2) *
                    std::sin(std::numbers::pi / 6) / (std::numbers::pi / 6),
                1e-12);
    EXPECT_LT(ResizeFilterWeight(kLanczosFilter, 1.5), 0.0); // the negative lobe
}

// The vector kernels of the vertical pass against the plain one: the very same pixels. A
// kernel that this processor lacks cannot run here, and its case says so.
struct KernelCase {
    const char* Case;
    int Kernel;        // as TRowResampler::SelectKernel numbers them
    const char* Needs; // the instructions it is built on
};

class ResizeKernel : public ::testing::TestWithParam<KernelCase> {
protected:
    // Back to the best usable kernel, the one the other tests run with.
    void TearDown() override { TRowResampler::SelectKernel(2) || TRowResampler::SelectKernel(1); }
};

TEST_P(ResizeKernel, GivesTheSamePixelsAsThePlainOne) {
    const KernelCase& K = GetParam();
    if (!TRowResampler::SelectKernel(K.Kernel)) {
        GTEST_SKIP() << "this processor lacks " << K.Needs << ", which the kernel needs";
    }
    // The last one opens 73 output rows at once: every batch size of the kernels.
    const SizeCase Cases[] = {
        {640, 480, 100, 75}, {97, 50, 99, 51}, {33, 300, 5, 77}, {20, 11, 90, 73}};
    for (const SizeCase& C : Cases) {
        const TDibGraphic Src = TestPicture(C.SrcW, C.SrcH);
        ASSERT_TRUE(TRowResampler::SelectKernel(0));
        const TDibGraphic Plain = Resize(Src, C.DstW, C.DstH);
        ASSERT_TRUE(TRowResampler::SelectKernel(K.Kernel));
        const TDibGraphic Fast = Resize(Src, C.DstW, C.DstH);
        EXPECT_EQ(Psnr(Fast, Plain), 99)
            << C.SrcW << " x " << C.SrcH << " to " << C.DstW << " x " << C.DstH;
    }
}

INSTANTIATE_TEST_SUITE_P(VectorKernels, ResizeKernel,
                         ::testing::Values(KernelCase{"Avx2", 1, "AVX2"},
                                           KernelCase{"Avx512Vnni", 2,
                                                      "AVX-512 F and BW with VNNI"}),
                         TCaseName());
