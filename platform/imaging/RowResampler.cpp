#include "RowResampler.h"

#include "ResizeTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <immintrin.h>

namespace {

constexpr int kOne = 1 << TRowResampler::kWeightBits;
// Fixed point of the vertically resampled row: 6 fraction bits in 16-bit samples.
constexpr int kMidShift = TRowResampler::kWeightBits - 6;
constexpr int kOutShift = TRowResampler::kWeightBits + 6;

// The vertical kernel. A group of source rows (an even number: an odd group is padded with a
// copy of its last row at weight 0) is added into several output rows at once:
// acc[i] (+)= sum over k of w[k] * rows[k][i] for each target. Each pair of source rows is
// unpacked once and multiplied into every target with 16-bit multiply-adds. The sums are exact
// integers, so every version gives the same result.
constexpr int kMaxGroup = 16;

struct TTarget {
    std::int32_t* Acc;
    bool First;                        // start from zero instead of adding to Acc
    std::int32_t Pairs[kMaxGroup / 2]; // weights of rows 2p and 2p+1, packed as two int16
};

std::int32_t PackPair(std::int16_t A, std::int16_t B) {
    return std::int32_t(std::uint32_t(std::uint16_t(A)) | std::uint32_t(std::uint16_t(B)) << 16);
}
std::int32_t Low(std::int32_t Pair) {
    return std::int16_t(std::uint32_t(Pair) & 0xFFFF);
}
std::int32_t High(std::int32_t Pair) {
    return std::int16_t(std::uint32_t(Pair) >> 16);
}

void AccumulateGeneric(const TTarget* Targets, int M, const std::uint8_t* const* Rows, int Pairs,
                       int N) {
    for (int T = 0; T < M; ++T) {
        std::int32_t* Acc = Targets[T].Acc;
        if (Targets[T].First) {
            std::fill(Acc, Acc + N, 0);
        }
        for (int P = 0; P < Pairs; ++P) {
            const std::int32_t W0 = Low(Targets[T].Pairs[P]), W1 = High(Targets[T].Pairs[P]);
            const std::uint8_t* A = Rows[2 * P];
            const std::uint8_t* B = Rows[2 * P + 1];
            for (int I = 0; I < N; ++I) {
                Acc[I] += W0 * A[I] + W1 * B[I];
            }
        }
    }
}

// Samples beyond the last whole vector, for the vector kernels.
void AccumulateTail(const TTarget* Targets, int M, const std::uint8_t* const* Rows, int Pairs,
                    int From, int N) {
    for (int T = 0; T < M; ++T) {
        for (int I = From; I < N; ++I) {
            std::int32_t Total = Targets[T].First ? 0 : Targets[T].Acc[I];
            for (int P = 0; P < Pairs; ++P) {
                Total += Low(Targets[T].Pairs[P]) * Rows[2 * P][I] +
                         High(Targets[T].Pairs[P]) * Rows[2 * P + 1][I];
            }
            Targets[T].Acc[I] = Total;
        }
    }
}

template <int M>
[[gnu::target("avx2")]] void
AccumulateAvx2Batch(const TTarget* Targets, const std::uint8_t* const* Rows, int Pairs, int N) {
    for (int I = 0; I + 16 <= N; I += 16) {
        __m256i Lo[M], Hi[M];
        for (int T = 0; T < M; ++T) {
            std::int32_t* Acc = Targets[T].Acc + I;
            Lo[T] = Targets[T].First ? _mm256_setzero_si256()
                                     : _mm256_loadu_si256(reinterpret_cast<__m256i*>(Acc));
            Hi[T] = Targets[T].First ? _mm256_setzero_si256()
                                     : _mm256_loadu_si256(reinterpret_cast<__m256i*>(Acc + 8));
        }
        for (int P = 0; P < Pairs; ++P) {
            const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Rows[2 * P] + I));
            const __m128i B =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(Rows[2 * P + 1] + I));
            const __m256i Pl = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(A, B)); // samples 0..7
            const __m256i Ph = _mm256_cvtepu8_epi16(_mm_unpackhi_epi8(A, B)); // samples 8..15
            for (int T = 0; T < M; ++T) {
                const __m256i W = _mm256_set1_epi32(Targets[T].Pairs[P]);
                Lo[T] = _mm256_add_epi32(Lo[T], _mm256_madd_epi16(Pl, W));
                Hi[T] = _mm256_add_epi32(Hi[T], _mm256_madd_epi16(Ph, W));
            }
        }
        for (int T = 0; T < M; ++T) {
            std::int32_t* Acc = Targets[T].Acc + I;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(Acc), Lo[T]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(Acc + 8), Hi[T]);
        }
    }
}

void AccumulateAvx2(const TTarget* Targets, int M, const std::uint8_t* const* Rows, int Pairs,
                    int N) {
    for (int T = 0; T < M; T += 4) {
        switch (std::min(4, M - T)) {
        case 1:
            AccumulateAvx2Batch<1>(Targets + T, Rows, Pairs, N);
            break;
        case 2:
            AccumulateAvx2Batch<2>(Targets + T, Rows, Pairs, N);
            break;
        case 3:
            AccumulateAvx2Batch<3>(Targets + T, Rows, Pairs, N);
            break;
        default:
            AccumulateAvx2Batch<4>(Targets + T, Rows, Pairs, N);
            break;
        }
    }
    AccumulateTail(Targets, M, Rows, Pairs, N - N % 16, N);
}

// With 512-bit registers, multiplying and adding in one step (VNNI). Unpacking works within
// 128-bit lanes, so the two sums hold samples {0-7, 16-23} and {8-15, 24-31} of each 32; loads
// and stores reorder to match.
template <int M>
[[gnu::target("avx512f,avx512bw,avx512vnni")]] void
AccumulateAvx512Batch(const TTarget* Targets, const std::uint8_t* const* Rows, int Pairs, int N) {
    const __m512i LowHalves = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
    const __m512i HighHalves = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
    for (int I = 0; I + 32 <= N; I += 32) {
        __m512i Lo[M], Hi[M];
        for (int T = 0; T < M; ++T) {
            if (Targets[T].First) {
                Lo[T] = Hi[T] = _mm512_setzero_si512();
            } else {
                const __m512i M0 = _mm512_loadu_si512(Targets[T].Acc + I);
                const __m512i M1 = _mm512_loadu_si512(Targets[T].Acc + I + 16);
                Lo[T] = _mm512_permutex2var_epi64(M0, LowHalves, M1);
                Hi[T] = _mm512_permutex2var_epi64(M0, HighHalves, M1);
            }
        }
        for (int P = 0; P < Pairs; ++P) {
            const __m256i A = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[2 * P] + I));
            const __m256i B =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[2 * P + 1] + I));
            const __m512i Pl = _mm512_cvtepu8_epi16(_mm256_unpacklo_epi8(A, B));
            const __m512i Ph = _mm512_cvtepu8_epi16(_mm256_unpackhi_epi8(A, B));
            for (int T = 0; T < M; ++T) {
                const __m512i W = _mm512_set1_epi32(Targets[T].Pairs[P]);
                Lo[T] = _mm512_dpwssd_epi32(Lo[T], Pl, W);
                Hi[T] = _mm512_dpwssd_epi32(Hi[T], Ph, W);
            }
        }
        for (int T = 0; T < M; ++T) {
            _mm512_storeu_si512(Targets[T].Acc + I,
                                _mm512_permutex2var_epi64(Lo[T], LowHalves, Hi[T]));
            _mm512_storeu_si512(Targets[T].Acc + I + 16,
                                _mm512_permutex2var_epi64(Lo[T], HighHalves, Hi[T]));
        }
    }
}

void AccumulateAvx512(const TTarget* Targets, int M, const std::uint8_t* const* Rows, int Pairs,
                      int N) {
    for (int T = 0; T < M; T += 8) {
        switch (std::min(8, M - T)) {
        case 1:
            AccumulateAvx512Batch<1>(Targets + T, Rows, Pairs, N);
            break;
        case 2:
            AccumulateAvx512Batch<2>(Targets + T, Rows, Pairs, N);
            break;
        case 3:
            AccumulateAvx512Batch<3>(Targets + T, Rows, Pairs, N);
            break;
        case 4:
            AccumulateAvx512Batch<4>(Targets + T, Rows, Pairs, N);
            break;
        case 5:
            AccumulateAvx512Batch<5>(Targets + T, Rows, Pairs, N);
            break;
        case 6:
            AccumulateAvx512Batch<6>(Targets + T, Rows, Pairs, N);
            break;
        case 7:
            AccumulateAvx512Batch<7>(Targets + T, Rows, Pairs, N);
            break;
        default:
            AccumulateAvx512Batch<8>(Targets + T, Rows, Pairs, N);
            break;
        }
    }
    AccumulateTail(Targets, M, Rows, Pairs, N - N % 32, N);
}

// The horizontal kernel: one output sample, the weights of its taps times the samples under
// them. Exact integer sums again (every partial sum stays far inside 32 bits), so every
// version gives the same result.
std::int32_t DotGeneric(const std::int16_t* W, const std::int16_t* V, int N) {
    std::int32_t S = 0;
    for (int K = 0; K < N; ++K) {
        S += W[K] * V[K];
    }
    return S;
}

[[gnu::target("avx2")]] inline std::int32_t Sum(__m256i V) {
    __m128i R = _mm_add_epi32(_mm256_castsi256_si128(V), _mm256_extracti128_si256(V, 1));
    R = _mm_add_epi32(R, _mm_shuffle_epi32(R, 0x4E));
    R = _mm_add_epi32(R, _mm_shuffle_epi32(R, 0xB1));
    return _mm_cvtsi128_si32(R);
}

[[gnu::target("avx2")]] std::int32_t DotAvx2(const std::int16_t* W, const std::int16_t* V, int N) {
    __m256i Total = _mm256_setzero_si256();
    int K = 0;
    for (; K + 16 <= N; K += 16) {
        Total = _mm256_add_epi32(
            Total, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(W + K)),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(V + K))));
    }
    std::int32_t S = Sum(Total);
    for (; K < N; ++K) {
        S += W[K] * V[K];
    }
    return S;
}

// The last partial vector through masked loads, which never touch what lies beyond.
[[gnu::target("avx512f,avx512bw,avx512vnni")]] std::int32_t
DotAvx512(const std::int16_t* W, const std::int16_t* V, int N) {
    __m512i Total = _mm512_setzero_si512();
    int K = 0;
    for (; K + 32 <= N; K += 32) {
        Total = _mm512_dpwssd_epi32(Total, _mm512_loadu_si512(W + K), _mm512_loadu_si512(V + K));
    }
    if (K < N) {
        const __mmask32 M = _cvtu32_mask32((1u << (N - K)) - 1);
        Total = _mm512_dpwssd_epi32(Total, _mm512_maskz_loadu_epi16(M, W + K),
                                    _mm512_maskz_loadu_epi16(M, V + K));
    }
    alignas(64) std::int32_t Lanes[16];
    _mm512_store_si512(Lanes, Total);
    std::int32_t S = 0;
    for (std::int32_t Lane : Lanes) {
        S += Lane;
    }
    return S;
}

// Asked during static initialisation, which may run before libgcc's own processor detection.
bool HasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
bool HasAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vnni");
}

using TAccumulate = void (*)(const TTarget*, int, const std::uint8_t* const*, int, int);
using TDot = std::int32_t (*)(const std::int16_t*, const std::int16_t*, int);
struct TKernel {
    TAccumulate Accumulate;
    TDot Dot;
    bool Usable;
};
const TKernel kKernels[] = {
    {AccumulateGeneric, DotGeneric, true},
    {AccumulateAvx2, DotAvx2, HasAvx2()},
    {AccumulateAvx512, DotAvx512, HasAvx512()},
};
const TKernel* Kernel = kKernels[2].Usable   ? &kKernels[2]
                        : kKernels[1].Usable ? &kKernels[1]
                                             : &kKernels[0];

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

} // namespace

bool TRowResampler::SelectKernel(int KernelIndex) {
    if (KernelIndex < 0 || KernelIndex >= int(std::size(kKernels)) ||
        !kKernels[KernelIndex].Usable) {
        return false;
    }
    Kernel = &kKernels[KernelIndex];
    return true;
}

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

TRowResampler::TRowResampler(int SrcWidth, int SrcHeight, int DstWidth, int DstHeight, int Channels,
                             int Filter, bool Interpolate)
    : FSrcWidth(SrcWidth), FSrcHeight(SrcHeight), FDstWidth(DstWidth), FDstHeight(DstHeight),
      FChannels(Channels) {
    FHorz = MakeAxis(SrcWidth, DstWidth, Filter, Interpolate);
    FVert = MakeAxis(SrcHeight, DstHeight, Filter, Interpolate);
    // Rows arrive in groups of GroupRows; at each group the output rows whose windows meet it
    // are open. Windows start and end in order, so these are a contiguous run.
    for (int G = 0; G < SrcHeight; G += kGroupRows) {
        const int GEnd = std::min(SrcHeight, G + kGroupRows) - 1;
        int First = 0;
        while (First < DstHeight &&
               FVert.Taps[std::size_t(First)].Start + FVert.Taps[std::size_t(First)].Count <= G) {
            ++First;
        }
        int Last = First;
        while (Last < DstHeight && FVert.Taps[std::size_t(Last)].Start <= GEnd) {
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
    static_assert(kGroupRows == kMaxGroup);
    const int N = FSrcWidth * FChannels;
    const int Count = G1 - G0 + 1;
    const std::uint8_t* Rows[kMaxGroup];
    for (int Y = G0; Y <= G1; ++Y) {
        Rows[Y - G0] = FGroup.data() + std::size_t(Y % kGroupRows) * std::size_t(N);
    }
    if (Count % 2) {
        Rows[Count] = Rows[Count - 1]; // at weight 0
    }
    const int Pairs = (Count + 1) / 2;
    // Every open row whose window meets the group (many when enlarging).
    thread_local std::vector<TTarget> Targets;
    Targets.clear();
    int Last = FFirstOpen - 1;
    for (int J = FFirstOpen; J < FDstHeight; ++J) {
        const TTaps& T = FVert.Taps[std::size_t(J)];
        if (T.Start > G1) {
            break;
        }
        Last = J;
        std::int16_t W[kMaxGroup] = {};
        for (int Y = std::max(G0, T.Start); Y <= std::min(G1, T.Start + T.Count - 1); ++Y) {
            W[Y - G0] = FVert.Weights[std::size_t(T.Offset + Y - T.Start)];
        }
        TTarget Target;
        Target.Acc = FAcc.data() + std::size_t(J % FRing) * std::size_t(N);
        Target.First = T.Start >= G0;
        for (int P = 0; P < Pairs; ++P) {
            Target.Pairs[P] = PackPair(W[2 * P], W[2 * P + 1]);
        }
        Targets.push_back(Target);
    }
    const int M = int(Targets.size());
    if (M > 0) {
        Kernel->Accumulate(Targets.data(), M, Rows, Pairs, N);
    }
    for (int J = FFirstOpen; J <= Last && M > 0; ++J) {
        const TTaps& T = FVert.Taps[std::size_t(J)];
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
    const TDot Dot = Kernel->Dot;
    for (int Ch = 0; Ch < C; ++Ch) {
        const std::int16_t* Plane = Mid + std::size_t(Ch) * W;
        for (int X = 0; X < FDstWidth; ++X) {
            const TTaps& T = FHorz.Taps[std::size_t(X)];
            Out[X * C + Ch] =
                Clamp8(Dot(FHorz.Weights.data() + T.Offset, Plane + T.Start, T.Count));
        }
    }
}
