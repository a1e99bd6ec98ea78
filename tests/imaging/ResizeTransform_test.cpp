// The resampler: exact sizes, the 2-pixel limit, properties over every filter, and agreement
// with a plain double-precision Lanczos-3.
#include "ResampleKernels.h"
#include "ResizeTransform.h"
#include "RowResampler.h"

#include "CaseNames.h"
#include "PictureCompare.h"
#include "WholePicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// A deterministic busy picture: gradients plus hashed noise.
TDibGraphic TestPicture(int W, int H, TPixelFormat Format = TPixelFormat::pfTrueColor) {
    TDibGraphic G;
    G.SetSize(W, H, Format);
    for (int Y = 0; Y < H; ++Y) {
        std::uint8_t* Row = G.ScanLine(Y);
        for (int I = 0; I < W * G.BytesPerPixel(); ++I) {
            // The noise is the top 8 bits of a hash of the byte index and the row, so it lies in
            // 0..255. It is halved, then added to a ramp across the row's bytes (0 up to 254) and
            // to 3 levels per row. The sum wraps modulo 256. For I = 0 and Y = 0 the hash is 0, so
            // the byte is 0.
            const unsigned Noise = (unsigned(I) * 2654435761u ^ unsigned(Y) * 40503u) >> 24;
            Row[I] = std::uint8_t((I * 255 / (W * G.BytesPerPixel()) + Y * 3 + Noise / 2) & 255);
        }
    }
    return G;
}

// Fills every byte up to RowBytes with Value, whatever the pixel format.
TDibGraphic Constant(int W, int H, TPixelFormat Format, std::uint8_t Value) {
    TDibGraphic G;
    G.SetSize(W, H, Format);
    for (int Y = 0; Y < H; ++Y) {
        std::fill(G.ScanLine(Y), G.ScanLine(Y) + G.RowBytes(), Value);
    }
    return G;
}

// The transform is fresh each time, with only the size and filter set; Interpolate keeps its
// default. ResampleWholePicture drives it over every row and returns the result.
TDibGraphic Resize(const TDibGraphic& Src, int W, int H, int Filter = kLanczosFilter) {
    TResizeTransform T;
    T.TargetWidth = W;
    T.TargetHeight = H;
    T.Filter = Filter;
    return ResampleWholePicture(T, Src);
}

// Every byte of every row counts as one sample, so the channels of a true-colour pixel are
// averaged together.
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
// The sizes cover shrinking, slight and strong enlargement, one axis shrinking while the other
// grows, the identity 2 x 2 and targets at the two-pixel minimum.
const SizeCase kSizes[] = {
    {640, 480, 100, 75}, {97, 50, 99, 51}, {3, 7, 42, 100},  {50, 50, 100, 100},
    {1000, 12, 100, 2},  {2, 2, 2, 2},     {31, 17, 30, 18}, {5, 300, 2, 120},
};

// Plain separable Lanczos-3 in double precision: horizontal pass, then vertical, each output
// pixel the normalised sum over the source pixels inside the (widened when shrinking) kernel.
std::vector<double> ReferenceAxis(const std::vector<double>& In, int N, int Stride, int Count,
                                  int OutN) {
    // The input holds N positions along the axis, Stride samples apart, with Count independent
    // channels or columns at offsets 0..Count-1. The output packs OutN positions of Count
    // contiguous samples each.
    std::vector<double> Out(std::size_t(OutN) * std::size_t(Count));
    const double Scale = double(OutN) / N;
    // When shrinking, the kernel is widened by the inverse scale. For 640 to 100 the scale is
    // 0.15625 and Stretch is 6.4, so the three-pixel support becomes 19.2 source pixels.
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
                // The Lanczos-3 weight sinc(x) * sinc(x / 3) for a distance measured in kernel
                // units.
                const double W = Sinc(X) * Sinc(X / 3);
                Sum += W * In[std::size_t(J) * std::size_t(Stride) + std::size_t(K)];
                Weights += W;
            }
            // Dividing by the sum of the weights used keeps a constant input constant, also at the
            // borders, where part of the kernel falls outside the picture.
            Out[std::size_t(I) * std::size_t(Count) + std::size_t(K)] = Sum / Weights;
        }
    }
    return Out;
}

// The horizontal pass treats each row as Sw positions of C interleaved channels, giving Sh rows of
// W * C doubles. The vertical pass then walks Sh positions with a stride of one such row.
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
            // Lanczos lobes can overshoot, so the value is rounded to nearest and clamped to
            // 0..255 before it becomes a byte.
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
        // The two resolutions differ, so a swap between the axes would also fail.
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

TPictureInfo InfoOf(int W, int H, TPixelFormat Format = TPixelFormat::pfTrueColor) {
    TPictureInfo Info;
    Info.Width = W;
    Info.Height = H;
    Info.PixelFormat = Format;
    return Info;
}

// Every target with a side below two must be refused at Start. After that, Row must be refused and
// Finish must throw, leaving the destination at its earlier 7 x 5 size.
TEST(ResizeTransform, RefusesTargetsBelowTwoEmptySourcesAndUnknownFilters) {
    const int Targets[][2] = {{1, 50}, {50, 1}, {0, 0}, {1, 1}, {-5, 10}};
    for (const auto& T : Targets) {
        TResizeTransform R;
        R.TargetWidth = T[0];
        R.TargetHeight = T[1];
        EXPECT_FALSE(R.Start(InfoOf(100, 100))) << T[0] << "x" << T[1];
        EXPECT_FALSE(R.Row(0, TestPicture(100, 1).ScanLine(0)));
        TDibGraphic Dst = TestPicture(7, 5);
        EXPECT_THROW(R.Finish(Dst), EInvalidGraphic);
        EXPECT_EQ(Dst.Width(), 7);
        EXPECT_EQ(Dst.Height(), 5);
    }
    TResizeTransform R;
    R.TargetWidth = R.TargetHeight = 10;
    // A source of zero width is refused, and so is a grey format whose info carries no palette,
    // since InfoOf sets none.
    EXPECT_FALSE(R.Start(InfoOf(0, 10)));
    EXPECT_FALSE(R.Start(InfoOf(10, 10, TPixelFormat::pfGrey256))) << "no palette";
    // Filter indices are valid only in 0..kResizeFilterCount-1: the count itself and -1 are both
    // refused.
    R.Filter = kResizeFilterCount;
    EXPECT_FALSE(R.Start(InfoOf(10, 10)));
    R.Filter = -1;
    EXPECT_FALSE(R.Start(InfoOf(10, 10)));
}

// Exact equality even at 0 and 255 means the normalised integer weights must not drift by a single
// level or push past the range, for any filter, size or format.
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
            // Skips 3 x 7 (21 pixels) and 2 x 2 (4 pixels). Every other size in kSizes is tested.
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
    // The cases include pure shrinks, enlargements, an almost-identity size, and two that shrink
    // one axis while enlarging the other. All use the default filter, kLanczosFilter, which is the
    // one the reference models.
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
    // The four-entry palette in a colour-index format gives four usable indices, so every valid
    // result index is below 4.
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
            // Blue (index 1) on the left half and green (index 3) on the right. Columns 0 and 19
            // of the 20-wide result lie far enough from the seam to keep their colour exactly.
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
    // A grey result keeps its format and carries the full 256-step grey palette.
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
    const TDibGraphic Dst = ResampleWholePicture(T, Src);
    for (int Y = 0; Y < 2; ++Y) {
        for (int X = 0; X < 4; ++X) {
            // With 8 to 4 and 4 to 2, output pixel (X, Y) takes source pixel (2X + 1, 2Y + 1). For
            // example, X = 1 and Y = 1 expect 30 + 3 = 33.
            EXPECT_EQ(Dst.ScanLine(Y)[X], (2 * X + 1) * 10 + 2 * Y + 1);
        }
    }
}

// A reader may decode rows where the transform asks it to (RowBuffer): the same pixels as
// rows handed over from elsewhere; a row beyond the last is refused.
TEST(ResizeTransform, RowsDecodedInPlaceGiveTheSameResult) {
    for (auto Format : {TPixelFormat::pfTrueColor, TPixelFormat::pfGrey256}) {
        const TDibGraphic Src = TestPicture(300, 200, Format);
        TResizeTransform T;
        T.TargetWidth = 77;
        T.TargetHeight = 51;
        // The transform first runs a whole picture, then is started again below. The second run
        // checks that a used transform can be fed once more.
        const TDibGraphic Copied = ResampleWholePicture(T, Src);
        TPictureInfo Info = InfoOf(300, 200, Format);
        Info.Palette = Src.Palette;
        ASSERT_TRUE(T.Start(Info));
        int InPlace = 0;
        for (int Y = 0; Y < 200; ++Y) {
            // RowBuffer may hand back no slot, in which case the row is passed from the source
            // instead. This test then insists that every one of the 200 rows got a slot.
            std::uint8_t* Slot = T.RowBuffer(Y);
            if (Slot) {
                std::copy(Src.ScanLine(Y), Src.ScanLine(Y) + Src.RowBytes(), Slot);
                ++InPlace;
            }
            ASSERT_TRUE(T.Row(Y, Slot ? Slot : Src.ScanLine(Y)));
        }
        EXPECT_EQ(InPlace, 200);
        // Row 200 lies one past the last row of the 200-row picture, so it is refused.
        EXPECT_FALSE(T.Row(200, Src.ScanLine(0)));
        TDibGraphic Streamed;
        T.Finish(Streamed);
        // A PSNR of 99 is the value these tests take to mean the same pixels.
        EXPECT_EQ(Psnr(Streamed, Copied), 99);
    }
}

// An album's pictures share their sizes, and the weights of one are kept for the next: the
// kept weights are those a fresh computation gives, whatever was asked in between (another
// size on either side, another filter, no interpolation, more sizes than are kept).
TEST(ResizeWeights, KeptWeightsAreThoseComputedAfresh) {
    struct Ask {
        int Src, Dst, Filter;
        bool Interpolate;
    };
    // Repeats of 640 to 100 come after neighbours one pixel off on either side, another filter, no
    // interpolation, reversed directions and many other sizes. The kept entry must therefore never
    // be a stale or mismatched one.
    const Ask Asks[] = {
        {640, 100, 4, true}, {480, 75, 4, true},  {640, 100, 4, true},  {640, 99, 4, true},
        {639, 100, 4, true}, {640, 100, 3, true}, {640, 100, 4, false}, {480, 75, 4, true},
        {75, 480, 4, true},  {16, 127, 4, true},  {127, 16, 4, true},   {640, 100, 4, true},
        {480, 75, 4, true},  {480, 75, 0, true},  {480, 75, 4, true},   {2, 2, 4, true},
    };
    for (const Ask& A : Asks) {
        // SharedAxis returns the kept axis for these arguments, and MakeAxis computes one anew.
        // Every tap's Start, Count and Offset and the whole weight vector must be equal.
        const auto Kept = TRowResampler::SharedAxis(A.Src, A.Dst, A.Filter, A.Interpolate);
        const TRowResampler::TAxis Fresh =
            TRowResampler::MakeAxis(A.Src, A.Dst, A.Filter, A.Interpolate);
        const std::string What = std::to_string(A.Src) + " to " + std::to_string(A.Dst) +
                                 ", filter " + std::to_string(A.Filter) +
                                 (A.Interpolate ? "" : ", not interpolated");
        ASSERT_EQ(Kept->Taps.size(), Fresh.Taps.size()) << What;
        for (std::size_t I = 0; I < Fresh.Taps.size(); ++I) {
            ASSERT_EQ(Kept->Taps[I].Start, Fresh.Taps[I].Start) << What << ", tap " << I;
            ASSERT_EQ(Kept->Taps[I].Count, Fresh.Taps[I].Count) << What << ", tap " << I;
            ASSERT_EQ(Kept->Taps[I].Offset, Fresh.Taps[I].Offset) << What << ", tap " << I;
        }
        EXPECT_EQ(Kept->Weights, Fresh.Weights) << What;
    }
}

// The same picture at the same size after pictures of other sizes: the same pixels, also
// while the transform of the other size is still being fed.
TEST(ResizeWeights, TheSameSizesAgainGiveTheSamePixels) {
    const TDibGraphic Landscape = TestPicture(611, 409);
    const TDibGraphic Portrait = TestPicture(409, 611);
    const TDibGraphic First = Resize(Landscape, 101, 67);
    // The result is discarded: this resize only fills the kept weights with other sizes.
    Resize(Portrait, 67, 101);
    TResizeTransform Open;
    Open.TargetWidth = 60;
    Open.TargetHeight = 40;
    // Started before the resizes below and fed only after them. Its axes must not be changed by
    // weights computed for other sizes in between.
    ASSERT_TRUE(Open.Start(InfoOf(611, 409)));
    for (int Filter = 0; Filter < kResizeFilterCount; ++Filter) {
        Resize(Landscape, 101, 67, Filter);
        Resize(Landscape, 100, 67);
    }
    EXPECT_EQ(Psnr(Resize(Landscape, 101, 67), First), 99);
    for (int Y = 0; Y < 409; ++Y) {
        ASSERT_TRUE(Open.Row(Y, Landscape.ScanLine(Y)));
    }
    TDibGraphic Streamed;
    Open.Finish(Streamed);
    EXPECT_EQ(Psnr(Streamed, Resize(Landscape, 60, 40)), 99);
}

TEST(ResizeFilters, TableEntries) {
    // The support radius of each filter index, in table order. Each weight is zero at its support
    // and symmetric about zero.
    const double Supports[] = {1.0, 1.0, 1.5, 2.0, 3.0, 2.0};
    for (int F = 0; F < kResizeFilterCount; ++F) {
        EXPECT_EQ(ResizeFilterSupport(F), Supports[F]);
        EXPECT_EQ(ResizeFilterWeight(F, Supports[F]), 0.0) << F;
        EXPECT_EQ(ResizeFilterWeight(F, 0.3), ResizeFilterWeight(F, -0.3)) << F;
    }
    EXPECT_EQ(ResizeFilterWeight(kLanczosFilter, 0), 1.0);
    EXPECT_NEAR(ResizeFilterWeight(kLanczosFilter, 1.0), 0.0, 1e-12);
    // At 0.5 the expected weight is sinc(0.5) * sinc(0.5 / 3), written out with the sines.
    EXPECT_NEAR(ResizeFilterWeight(kLanczosFilter, 0.5),
                std::sin(std::numbers::pi / 2) / (std::numbers::pi / 2) *
                    std::sin(std::numbers::pi / 6) / (std::numbers::pi / 6),
                1e-12);
    // Lanczos-3 dips below zero between distances 1 and 2.
    EXPECT_LT(ResizeFilterWeight(kLanczosFilter, 1.5), 0.0); // the negative lobe
}

// The vector kernels against the plain one: the very same sums, for every number of targets
// (the batches of the vector loops), of row pairs and of samples (the tails of the vectors). A
// kernel that this processor lacks cannot run here, and its case says so.
struct KernelCase {
    const char* Case;
    // Index 0 of ResampleKernels is the plain kernel that the others are compared against.
    std::size_t Kernel; // its index in ResampleKernels()
};

class ResizeKernel : public ::testing::TestWithParam<KernelCase> {};

TEST_P(ResizeKernel, GivesTheSameSumsAsThePlainOne) {
    const TResampleKernel& Plain = ResampleKernels()[0];
    const TResampleKernel& Kernel = ResampleKernels()[GetParam().Kernel];
    // A kernel marked as not usable on this processor is skipped, not run, and the skip names what
    // it needs.
    if (!Kernel.Usable) {
        GTEST_SKIP() << "this processor lacks " << Kernel.Name << ", which the kernel needs";
    }
    // A fixed seed makes every run feed the same data, so a failure can be repeated.
    std::mt19937 Random(7);
    const auto Between = [&](int Low, int High) {
        return std::uniform_int_distribution<int>(Low, High)(Random);
    };
    // Sample counts just below, at and above 16 and 32 exercise both the full vector loops and
    // their tails.
    for (int N : {1, 15, 16, 17, 31, 32, 33, 64, 100}) {
        // Each pair of weights covers two rows, so 2 * Pairs rows are made, up to
        // kMaxResampleGroup rows in all.
        for (int Pairs = 1; Pairs <= kMaxResampleGroup / 2; ++Pairs) {
            std::vector<std::vector<std::uint8_t>> Samples(std::size_t(2 * Pairs));
            std::vector<const std::uint8_t*> Rows;
            for (auto& Row : Samples) {
                for (int I = 0; I < N; ++I) {
                    // About one sample in four is 255, so the sums reach the top of the range more
                    // often than uniform bytes would.
                    Row.push_back(std::uint8_t(Between(0, 3) == 0 ? 255 : Between(0, 255)));
                }
                Rows.push_back(Row.data());
            }
            for (int M : {1, 2, 3, 4, 5, 6, 7, 8, 9, 17}) {
                // The sums start at random values, so any difference in how a kernel treats an
                // existing sum shows as a mismatch.
                std::vector<std::int32_t> PlainSums(std::size_t(M * N));
                for (std::int32_t& V : PlainSums) {
                    V = Between(-1000000, 1000000);
                }
                std::vector<std::int32_t> Sums = PlainSums;
                std::vector<TResampleTarget> PlainTargets(static_cast<std::size_t>(M));
                std::vector<TResampleTarget> Targets;
                for (int T = 0; T < M; ++T) {
                    TResampleTarget& Target = PlainTargets[std::size_t(T)];
                    Target.Acc = PlainSums.data() + T * N;
                    Target.First = Between(0, 1) == 1;
                    for (int P = 0; P < Pairs; ++P) {
                        Target.Pairs[P] = PackWeightPair(std::int16_t(Between(-32768, 32767)),
                                                         std::int16_t(Between(-32768, 32767)));
                    }
                    // The vector kernel's targets copy the plain ones, with the same flags and
                    // weights, but point at their own accumulators, so the two results can be
                    // compared.
                    Targets.push_back(Target);
                    Targets.back().Acc = Sums.data() + T * N;
                }
                Plain.Accumulate(PlainTargets.data(), M, Rows.data(), Pairs, N);
                Kernel.Accumulate(Targets.data(), M, Rows.data(), Pairs, N);
                ASSERT_EQ(Sums, PlainSums)
                    << N << " samples, " << Pairs << " pairs, " << M << " targets";
            }
        }
    }
    // The horizontal pass: weights as a strong enlargement gives them, vertical sums of up to
    // 255 with 6 fraction bits.
    for (int N = 0; N <= 100; ++N) {
        std::vector<std::int16_t> W, V;
        for (int K = 0; K < N; ++K) {
            W.push_back(std::int16_t(Between(-1024, 1024)));
            V.push_back(std::int16_t(Between(0, 255 << 6)));
        }
        EXPECT_EQ(Kernel.Dot(W.data(), V.data(), N), Plain.Dot(W.data(), V.data(), N))
            << N << " taps";
    }
}

// Each case pairs a display name with the kernel's index in ResampleKernels.
INSTANTIATE_TEST_SUITE_P(VectorKernels, ResizeKernel,
                         ::testing::Values(KernelCase{"Avx2", 1}, KernelCase{"Avx512Vnni", 2}),
                         TCaseName());
