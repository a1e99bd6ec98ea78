#include "RowResampler.h"

#include "ResampleKernels.h"
#include "ResizeTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int kOne = 1 << TRowResampler::kWeightBits;
// Fixed point of the vertically resampled row: 6 fraction bits in 16-bit samples.
constexpr int kMidShift = TRowResampler::kWeightBits - 6;
constexpr int kOutShift = TRowResampler::kWeightBits + 6;

[[gnu::target_clones("avx2", "default")]] void NarrowRow(std::int16_t* Mid, const std::int32_t* Acc,
                                                         int N) {
    for (int I = 0; I < N; ++I) {
        Mid[I] = std::int16_t((Acc[I] + (1 << (kMidShift - 1))) >> kMidShift);
    }
}

std::uint8_t Clamp8(std::int32_t V) {
    V = (V + (1 << (kOutShift - 1))) >> kOutShift;
    return std::uint8_t(V < 0 ? 0 : V > 255 ? 255 : V);
}

// The best of the kernels that this processor can run.
const TResampleKernel& Kernel = BestResampleKernel();

} // namespace

TRowResampler::TAxis TRowResampler::MakeAxis(int SrcSize, int DstSize, int Filter,
                                             bool Interpolate) {
    TAxis Axis;
    Axis.Taps.resize(std::size_t(DstSize));
    const double Scale = double(DstSize) / SrcSize;
    const double Support = ResizeFilterSupport(Filter);
    // Downsizing widens the kernel over the source so that every source pixel counts.
    const double Stretch = Scale < 1 ? 1 / Scale : 1;
    const double Width = Support * Stretch;
    std::vector<double> W;
    for (int I = 0; I < DstSize; ++I) {
        TTaps& T = Axis.Taps[std::size_t(I)];
        T.Offset = int(Axis.Weights.size());
        const double Centre = (I + 0.5) / Scale - 0.5;
        if (!Interpolate) {
            T.Start = std::clamp(int(std::floor((I + 0.5) / Scale)), 0, SrcSize - 1);
            T.Count = 1;
            Axis.Weights.push_back(std::int16_t(kOne));
            continue;
        }
        int Lo = std::max(0, int(std::ceil(Centre - Width)));
        int Hi = std::min(SrcSize - 1, int(std::floor(Centre + Width)));
        if (Hi < Lo) { // centre beyond an edge by more than the support
            Lo = Hi = std::clamp(int(std::lround(Centre)), 0, SrcSize - 1);
        }
        W.assign(std::size_t(Hi - Lo + 1), 0.0);
        double Total = 0;
        for (int J = Lo; J <= Hi; ++J) {
            Total += W[std::size_t(J - Lo)] = ResizeFilterWeight(Filter, (J - Centre) / Stretch);
        }
        // Taps cut off by an edge are dropped and the rest renormalised. Should the negative
        // lobes dominate what is left (a few pixels at a strong enlargement), only the positive
        // taps are kept, which bounds every fixed-point sum.
        double AbsSum = 0;
        for (double V : W) {
            AbsSum += std::fabs(V);
        }
        if (Total <= 0 || AbsSum > 1.75 * Total) {
            Total = 0;
            for (double& V : W) {
                Total += V = std::max(V, 0.0);
            }
            if (Total <= 0) {
                W.assign(W.size(), 0.0);
                W[std::size_t(std::clamp(int(std::lround(Centre)), Lo, Hi) - Lo)] = Total = 1;
            }
        }
        // Quantise so that the weights sum to exactly One: a constant picture stays constant.
        std::vector<int> Q(W.size());
        int Qsum = 0, Big = 0;
        for (std::size_t K = 0; K < W.size(); ++K) {
            Q[K] = int(std::lround(W[K] / Total * kOne));
            Qsum += Q[K];
            if (std::abs(Q[K]) > std::abs(Q[std::size_t(Big)])) {
                Big = int(K);
            }
        }
        Q[std::size_t(Big)] += kOne - Qsum;
        // Zero taps stay, so that windows start and end in order along the axis.
        T.Start = Lo;
        T.Count = int(Q.size());
        for (int V : Q) {
            Axis.Weights.push_back(std::int16_t(V));
        }
    }
    return Axis;
}

std::shared_ptr<const TRowResampler::TAxis>
TRowResampler::SharedAxis(int SrcSize, int DstSize, int Filter, bool Interpolate) {
    struct TKept {
        int SrcSize = 0, DstSize = 0, Filter = 0;
        bool Interpolate = false;
        std::shared_ptr<const TAxis> Axis;
    };
    // Two pictures' worth, most recent first: both axes of a landscape photo and of a portrait.
    constexpr std::size_t kKept = 4;
    thread_local std::array<TKept, kKept> Kept;
    std::size_t Found = 0;
    while (Found < kKept &&
           !(Kept[Found].Axis && Kept[Found].SrcSize == SrcSize && Kept[Found].DstSize == DstSize &&
             Kept[Found].Filter == Filter && Kept[Found].Interpolate == Interpolate)) {
        ++Found;
    }
    if (Found == kKept) {
        Found = kKept - 1; // the oldest goes
        Kept[Found] = {
            SrcSize, DstSize, Filter, Interpolate,
            std::make_shared<const TAxis>(MakeAxis(SrcSize, DstSize, Filter, Interpolate))};
    }
    std::rotate(Kept.begin(), Kept.begin() + std::ptrdiff_t(Found),
                Kept.begin() + std::ptrdiff_t(Found) + 1);
    return Kept[0].Axis;
}

TRowResampler::TRowResampler(int SrcWidth, int SrcHeight, int DstWidth, int DstHeight, int Channels,
                             int Filter, bool Interpolate)
    : FSrcWidth(SrcWidth), FSrcHeight(SrcHeight), FDstWidth(DstWidth), FDstHeight(DstHeight),
      FChannels(Channels) {
    FHorz = SharedAxis(SrcWidth, DstWidth, Filter, Interpolate);
    FVert = SharedAxis(SrcHeight, DstHeight, Filter, Interpolate);
    // Rows arrive in groups of GroupRows; at each group the output rows whose windows meet it
    // are open. Windows start and end in order, so these are a contiguous run.
    for (int G = 0; G < SrcHeight; G += kGroupRows) {
        const int GEnd = std::min(SrcHeight, G + kGroupRows) - 1;
        int First = 0;
        while (First < DstHeight &&
               FVert->Taps[std::size_t(First)].Start + FVert->Taps[std::size_t(First)].Count <= G) {
            ++First;
        }
        int Last = First;
        while (Last < DstHeight && FVert->Taps[std::size_t(Last)].Start <= GEnd) {
            ++Last;
        }
        FRing = std::max(FRing, Last - First);
    }
    const std::size_t N = std::size_t(SrcWidth) * std::size_t(Channels);
    FAcc.resize(N * std::size_t(FRing));
    FGroup.resize(N * kGroupRows);
    FMid.resize(N);
    FResult.resize(std::size_t(DstWidth) * std::size_t(DstHeight) * std::size_t(Channels));
}

std::uint8_t* TRowResampler::RowSlot(int Y) {
    const int GroupStart = FRowsIn - FRowsIn % kGroupRows;
    if (Y < FRowsIn || Y >= GroupStart + kGroupRows || Y >= FSrcHeight) {
        return nullptr;
    }
    return FGroup.data() +
           std::size_t(Y % kGroupRows) * std::size_t(FSrcWidth) * std::size_t(FChannels);
}

void TRowResampler::PushRow(const std::uint8_t* Row) {
    const int Y = FRowsIn++;
    const std::size_t N = std::size_t(FSrcWidth) * std::size_t(FChannels);
    std::uint8_t* Slot = FGroup.data() + std::size_t(Y % kGroupRows) * N;
    if (Row != Slot) {
        std::memcpy(Slot, Row, N);
    }
    if (Y % kGroupRows == kGroupRows - 1 || Y == FSrcHeight - 1) {
        FlushGroup(Y - Y % kGroupRows, Y);
    }
}

// Adds source rows g0..g1 (held in FGroup) into every output row whose window meets them, and
// finishes the rows whose windows end there.
void TRowResampler::FlushGroup(int G0, int G1) {
    static_assert(kGroupRows == kMaxResampleGroup);
    const int N = FSrcWidth * FChannels;
    const int Count = G1 - G0 + 1;
    const std::uint8_t* Rows[kMaxResampleGroup];
    for (int Y = G0; Y <= G1; ++Y) {
        Rows[Y - G0] = FGroup.data() + std::size_t(Y % kGroupRows) * std::size_t(N);
    }
    if (Count % 2) {
        Rows[Count] = Rows[Count - 1]; // at weight 0
    }
    const int Pairs = (Count + 1) / 2;
    // Every open row whose window meets the group (many when enlarging).
    thread_local std::vector<TResampleTarget> Targets;
    Targets.clear();
    int Last = FFirstOpen - 1;
    for (int J = FFirstOpen; J < FDstHeight; ++J) {
        const TTaps& T = FVert->Taps[std::size_t(J)];
        if (T.Start > G1) {
            break;
        }
        Last = J;
        std::int16_t W[kMaxResampleGroup] = {};
        for (int Y = std::max(G0, T.Start); Y <= std::min(G1, T.Start + T.Count - 1); ++Y) {
            W[Y - G0] = FVert->Weights[std::size_t(T.Offset + Y - T.Start)];
        }
        TResampleTarget Target;
        Target.Acc = FAcc.data() + std::size_t(J % FRing) * std::size_t(N);
        Target.First = T.Start >= G0;
        for (int P = 0; P < Pairs; ++P) {
            Target.Pairs[P] = PackWeightPair(W[2 * P], W[2 * P + 1]);
        }
        Targets.push_back(Target);
    }
    const int M = int(Targets.size());
    if (M > 0) {
        Kernel.Accumulate(Targets.data(), M, Rows, Pairs, N);
    }
    for (int J = FFirstOpen; J <= Last && M > 0; ++J) {
        const TTaps& T = FVert->Taps[std::size_t(J)];
        if (T.Start + T.Count - 1 > G1) {
            break;
        }
        FinishRow(J, FAcc.data() + std::size_t(J % FRing) * std::size_t(N));
        FFirstOpen = J + 1;
    }
}

// Narrows the vertical sums to 16 bits, channel by channel (planes of FSrcWidth samples), and
// runs the horizontal pass over each plane.
void TRowResampler::FinishRow(int J, const std::int32_t* Acc) {
    const int C = FChannels;
    const std::size_t W = std::size_t(FSrcWidth);
    std::int16_t* Mid = FMid.data();
    if (C == 1) {
        NarrowRow(Mid, Acc, FSrcWidth);
    } else {
        for (std::size_t I = 0; I < W; ++I) {
            for (int Ch = 0; Ch < C; ++Ch) {
                Mid[std::size_t(Ch) * W + I] = std::int16_t(
                    (Acc[I * std::size_t(C) + std::size_t(Ch)] + (1 << (kMidShift - 1))) >>
                    kMidShift);
            }
        }
    }
    std::uint8_t* Out = FResult.data() + std::size_t(J) * std::size_t(FDstWidth) * std::size_t(C);
    const auto Dot = Kernel.Dot;
    for (int Ch = 0; Ch < C; ++Ch) {
        const std::int16_t* Plane = Mid + std::size_t(Ch) * W;
        for (int X = 0; X < FDstWidth; ++X) {
            const TTaps& T = FHorz->Taps[std::size_t(X)];
            Out[X * C + Ch] =
                Clamp8(Dot(FHorz->Weights.data() + T.Offset, Plane + T.Start, T.Count));
        }
    }
}
