#include "RowResampler.h"

#include "ResizeTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <immintrin.h>

namespace {

constexpr int One = 1 << TRowResampler::WeightBits;
// Fixed point of the vertically resampled row: 6 fraction bits in 16-bit samples.
constexpr int MidShift = TRowResampler::WeightBits - 6;
constexpr int OutShift = TRowResampler::WeightBits + 6;

// The vertical kernel. A group of source rows (an even number: an odd group is padded with a
// copy of its last row at weight 0) is added into several output rows at once:
// acc[i] (+)= sum over k of w[k] * rows[k][i] for each target. Each pair of source rows is
// unpacked once and multiplied into every target with 16-bit multiply-adds. The sums are exact
// integers, so every version gives the same result.
constexpr int MaxGroup = 16;

struct TTarget {
    std::int32_t* Acc;
    bool First;                       // start from zero instead of adding to Acc
    std::int32_t Pairs[MaxGroup / 2]; // weights of rows 2p and 2p+1, packed as two int16
};

std::int32_t PackPair(std::int16_t a, std::int16_t b) {
    return std::int32_t(std::uint32_t(std::uint16_t(a)) | std::uint32_t(std::uint16_t(b)) << 16);
}
std::int32_t Low(std::int32_t pair) {
    return std::int16_t(std::uint32_t(pair) & 0xFFFF);
}
std::int32_t High(std::int32_t pair) {
    return std::int16_t(std::uint32_t(pair) >> 16);
}

void AccumulateGeneric(const TTarget* targets, int m, const std::uint8_t* const* rows, int pairs,
                       int n) {
    for (int t = 0; t < m; ++t) {
        std::int32_t* acc = targets[t].Acc;
        if (targets[t].First)
            std::fill(acc, acc + n, 0);
        for (int p = 0; p < pairs; ++p) {
            const std::int32_t w0 = Low(targets[t].Pairs[p]), w1 = High(targets[t].Pairs[p]);
            const std::uint8_t* a = rows[2 * p];
            const std::uint8_t* b = rows[2 * p + 1];
            for (int i = 0; i < n; ++i)
                acc[i] += w0 * a[i] + w1 * b[i];
        }
    }
}

// Samples beyond the last whole vector, for the vector kernels.
void AccumulateTail(const TTarget* targets, int m, const std::uint8_t* const* rows, int pairs,
                    int from, int n) {
    for (int t = 0; t < m; ++t)
        for (int i = from; i < n; ++i) {
            std::int32_t sum = targets[t].First ? 0 : targets[t].Acc[i];
            for (int p = 0; p < pairs; ++p)
                sum += Low(targets[t].Pairs[p]) * rows[2 * p][i] +
                       High(targets[t].Pairs[p]) * rows[2 * p + 1][i];
            targets[t].Acc[i] = sum;
        }
}

template <int M>
[[gnu::target("avx2")]] void
AccumulateAvx2Batch(const TTarget* targets, const std::uint8_t* const* rows, int pairs, int n) {
    for (int i = 0; i + 16 <= n; i += 16) {
        __m256i lo[M], hi[M];
        for (int t = 0; t < M; ++t) {
            std::int32_t* acc = targets[t].Acc + i;
            lo[t] = targets[t].First ? _mm256_setzero_si256()
                                     : _mm256_loadu_si256(reinterpret_cast<__m256i*>(acc));
            hi[t] = targets[t].First ? _mm256_setzero_si256()
                                     : _mm256_loadu_si256(reinterpret_cast<__m256i*>(acc + 8));
        }
        for (int p = 0; p < pairs; ++p) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * p] + i));
            const __m128i b =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * p + 1] + i));
            const __m256i pl = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(a, b)); // samples 0..7
            const __m256i ph = _mm256_cvtepu8_epi16(_mm_unpackhi_epi8(a, b)); // samples 8..15
            for (int t = 0; t < M; ++t) {
                const __m256i w = _mm256_set1_epi32(targets[t].Pairs[p]);
                lo[t] = _mm256_add_epi32(lo[t], _mm256_madd_epi16(pl, w));
                hi[t] = _mm256_add_epi32(hi[t], _mm256_madd_epi16(ph, w));
            }
        }
        for (int t = 0; t < M; ++t) {
            std::int32_t* acc = targets[t].Acc + i;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc), lo[t]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + 8), hi[t]);
        }
    }
}

void AccumulateAvx2(const TTarget* targets, int m, const std::uint8_t* const* rows, int pairs,
                    int n) {
    for (int t = 0; t < m; t += 4) {
        switch (std::min(4, m - t)) {
        case 1:
            AccumulateAvx2Batch<1>(targets + t, rows, pairs, n);
            break;
        case 2:
            AccumulateAvx2Batch<2>(targets + t, rows, pairs, n);
            break;
        case 3:
            AccumulateAvx2Batch<3>(targets + t, rows, pairs, n);
            break;
        default:
            AccumulateAvx2Batch<4>(targets + t, rows, pairs, n);
            break;
        }
    }
    AccumulateTail(targets, m, rows, pairs, n - n % 16, n);
}

// With 512-bit registers, multiplying and adding in one step (VNNI). Unpacking works within
// 128-bit lanes, so the two sums hold samples {0-7, 16-23} and {8-15, 24-31} of each 32; loads
// and stores reorder to match.
template <int M>
[[gnu::target("avx512f,avx512bw,avx512vnni")]] void
AccumulateAvx512Batch(const TTarget* targets, const std::uint8_t* const* rows, int pairs, int n) {
    const __m512i lowHalves = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
    const __m512i highHalves = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
    for (int i = 0; i + 32 <= n; i += 32) {
        __m512i lo[M], hi[M];
        for (int t = 0; t < M; ++t) {
            if (targets[t].First) {
                lo[t] = hi[t] = _mm512_setzero_si512();
            } else {
                const __m512i m0 = _mm512_loadu_si512(targets[t].Acc + i);
                const __m512i m1 = _mm512_loadu_si512(targets[t].Acc + i + 16);
                lo[t] = _mm512_permutex2var_epi64(m0, lowHalves, m1);
                hi[t] = _mm512_permutex2var_epi64(m0, highHalves, m1);
            }
        }
        for (int p = 0; p < pairs; ++p) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * p] + i));
            const __m256i b =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * p + 1] + i));
            const __m512i pl = _mm512_cvtepu8_epi16(_mm256_unpacklo_epi8(a, b));
            const __m512i ph = _mm512_cvtepu8_epi16(_mm256_unpackhi_epi8(a, b));
            for (int t = 0; t < M; ++t) {
                const __m512i w = _mm512_set1_epi32(targets[t].Pairs[p]);
                lo[t] = _mm512_dpwssd_epi32(lo[t], pl, w);
                hi[t] = _mm512_dpwssd_epi32(hi[t], ph, w);
            }
        }
        for (int t = 0; t < M; ++t) {
            _mm512_storeu_si512(targets[t].Acc + i,
                                _mm512_permutex2var_epi64(lo[t], lowHalves, hi[t]));
            _mm512_storeu_si512(targets[t].Acc + i + 16,
                                _mm512_permutex2var_epi64(lo[t], highHalves, hi[t]));
        }
    }
}

void AccumulateAvx512(const TTarget* targets, int m, const std::uint8_t* const* rows, int pairs,
                      int n) {
    for (int t = 0; t < m; t += 8) {
        switch (std::min(8, m - t)) {
        case 1:
            AccumulateAvx512Batch<1>(targets + t, rows, pairs, n);
            break;
        case 2:
            AccumulateAvx512Batch<2>(targets + t, rows, pairs, n);
            break;
        case 3:
            AccumulateAvx512Batch<3>(targets + t, rows, pairs, n);
            break;
        case 4:
            AccumulateAvx512Batch<4>(targets + t, rows, pairs, n);
            break;
        case 5:
            AccumulateAvx512Batch<5>(targets + t, rows, pairs, n);
            break;
        case 6:
            AccumulateAvx512Batch<6>(targets + t, rows, pairs, n);
            break;
        case 7:
            AccumulateAvx512Batch<7>(targets + t, rows, pairs, n);
            break;
        default:
            AccumulateAvx512Batch<8>(targets + t, rows, pairs, n);
            break;
        }
    }
    AccumulateTail(targets, m, rows, pairs, n - n % 32, n);
}

// The horizontal kernel: one output sample, the weights of its taps times the samples under
// them. Exact integer sums again (every partial sum stays far inside 32 bits), so every
// version gives the same result.
std::int32_t DotGeneric(const std::int16_t* w, const std::int16_t* v, int n) {
    std::int32_t s = 0;
    for (int k = 0; k < n; ++k)
        s += w[k] * v[k];
    return s;
}

[[gnu::target("avx2")]] inline std::int32_t Sum(__m256i v) {
    __m128i r = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    r = _mm_add_epi32(r, _mm_shuffle_epi32(r, 0x4E));
    r = _mm_add_epi32(r, _mm_shuffle_epi32(r, 0xB1));
    return _mm_cvtsi128_si32(r);
}

[[gnu::target("avx2")]] std::int32_t DotAvx2(const std::int16_t* w, const std::int16_t* v,
                                            int n) {
    __m256i sum = _mm256_setzero_si256();
    int k = 0;
    for (; k + 16 <= n; k += 16)
        sum = _mm256_add_epi32(
            sum, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + k)),
                                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + k))));
    std::int32_t s = Sum(sum);
    for (; k < n; ++k)
        s += w[k] * v[k];
    return s;
}

// The last partial vector through masked loads, which never touch what lies beyond.
[[gnu::target("avx512f,avx512bw,avx512vnni")]] std::int32_t
DotAvx512(const std::int16_t* w, const std::int16_t* v, int n) {
    __m512i sum = _mm512_setzero_si512();
    int k = 0;
    for (; k + 32 <= n; k += 32)
        sum = _mm512_dpwssd_epi32(sum, _mm512_loadu_si512(w + k), _mm512_loadu_si512(v + k));
    if (k < n) {
        const __mmask32 m = _cvtu32_mask32((1u << (n - k)) - 1);
        sum = _mm512_dpwssd_epi32(sum, _mm512_maskz_loadu_epi16(m, w + k),
                                  _mm512_maskz_loadu_epi16(m, v + k));
    }
    alignas(64) std::int32_t lanes[16];
    _mm512_store_si512(lanes, sum);
    std::int32_t s = 0;
    for (std::int32_t lane : lanes)
        s += lane;
    return s;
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
const TKernel Kernels[] = {
    {AccumulateGeneric, DotGeneric, true},
    {AccumulateAvx2, DotAvx2, HasAvx2()},
    {AccumulateAvx512, DotAvx512, HasAvx512()},
};
const TKernel* Kernel = Kernels[2].Usable ? &Kernels[2] : Kernels[1].Usable ? &Kernels[1] : &Kernels[0];

[[gnu::target_clones("avx2", "default")]] void NarrowRow(std::int16_t* mid, const std::int32_t* acc,
                                                         int n) {
    for (int i = 0; i < n; ++i)
        mid[i] = std::int16_t((acc[i] + (1 << (MidShift - 1))) >> MidShift);
}

std::uint8_t Clamp8(std::int32_t v) {
    v = (v + (1 << (OutShift - 1))) >> OutShift;
    return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace

bool TRowResampler::SelectKernel(int kernel) {
    if (kernel < 0 || kernel >= int(std::size(Kernels)) || !Kernels[kernel].Usable)
        return false;
    Kernel = &Kernels[kernel];
    return true;
}

TRowResampler::TAxis TRowResampler::MakeAxis(int srcSize, int dstSize, int filter,
                                             bool interpolate) {
    TAxis axis;
    axis.Taps.resize(std::size_t(dstSize));
    const double scale = double(dstSize) / srcSize;
    const double support = ResizeFilterSupport(filter);
    // Downsizing widens the kernel over the source so that every source pixel counts.
    const double stretch = scale < 1 ? 1 / scale : 1;
    const double width = support * stretch;
    std::vector<double> w;
    for (int i = 0; i < dstSize; ++i) {
        TTaps& t = axis.Taps[std::size_t(i)];
        t.Offset = int(axis.Weights.size());
        const double centre = (i + 0.5) / scale - 0.5;
        if (!interpolate) {
            t.Start = std::clamp(int(std::floor((i + 0.5) / scale)), 0, srcSize - 1);
            t.Count = 1;
            axis.Weights.push_back(std::int16_t(One));
            continue;
        }
        int lo = std::max(0, int(std::ceil(centre - width)));
        int hi = std::min(srcSize - 1, int(std::floor(centre + width)));
        if (hi < lo) // centre beyond an edge by more than the support
            lo = hi = std::clamp(int(std::lround(centre)), 0, srcSize - 1);
        w.assign(std::size_t(hi - lo + 1), 0.0);
        double sum = 0;
        for (int j = lo; j <= hi; ++j)
            sum += w[std::size_t(j - lo)] = ResizeFilterWeight(filter, (j - centre) / stretch);
        // Taps cut off by an edge are dropped and the rest renormalised. Should the negative
        // lobes dominate what is left (a few pixels at a strong enlargement), only the positive
        // taps are kept, which bounds every fixed-point sum.
        double absSum = 0;
        for (double v : w)
            absSum += std::fabs(v);
        if (sum <= 0 || absSum > 1.75 * sum) {
            sum = 0;
            for (double& v : w)
                sum += v = std::max(v, 0.0);
            if (sum <= 0) {
                w.assign(w.size(), 0.0);
                w[std::size_t(std::clamp(int(std::lround(centre)), lo, hi) - lo)] = sum = 1;
            }
        }
        // Quantise so that the weights sum to exactly One: a constant picture stays constant.
        std::vector<int> q(w.size());
        int qsum = 0, big = 0;
        for (std::size_t k = 0; k < w.size(); ++k) {
            q[k] = int(std::lround(w[k] / sum * One));
            qsum += q[k];
            if (std::abs(q[k]) > std::abs(q[std::size_t(big)]))
                big = int(k);
        }
        q[std::size_t(big)] += One - qsum;
        // Zero taps stay, so that windows start and end in order along the axis.
        t.Start = lo;
        t.Count = int(q.size());
        for (int v : q)
            axis.Weights.push_back(std::int16_t(v));
    }
    return axis;
}

TRowResampler::TRowResampler(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int channels,
                             int filter, bool interpolate)
    : FSrcWidth(srcWidth), FSrcHeight(srcHeight), FDstWidth(dstWidth), FDstHeight(dstHeight),
      FChannels(channels) {
    FHorz = MakeAxis(srcWidth, dstWidth, filter, interpolate);
    FVert = MakeAxis(srcHeight, dstHeight, filter, interpolate);
    // Rows arrive in groups of GroupRows; at each group the output rows whose windows meet it
    // are open. Windows start and end in order, so these are a contiguous run.
    for (int g = 0; g < srcHeight; g += GroupRows) {
        const int gEnd = std::min(srcHeight, g + GroupRows) - 1;
        int first = 0;
        while (first < dstHeight &&
               FVert.Taps[std::size_t(first)].Start + FVert.Taps[std::size_t(first)].Count <= g)
            ++first;
        int last = first;
        while (last < dstHeight && FVert.Taps[std::size_t(last)].Start <= gEnd)
            ++last;
        FRing = std::max(FRing, last - first);
    }
    const std::size_t n = std::size_t(srcWidth) * std::size_t(channels);
    FAcc.resize(n * std::size_t(FRing));
    FGroup.resize(n * GroupRows);
    FMid.resize(n);
    FResult.resize(std::size_t(dstWidth) * std::size_t(dstHeight) * std::size_t(channels));
}

std::uint8_t* TRowResampler::RowSlot(int y) {
    const int groupStart = FRowsIn - FRowsIn % GroupRows;
    if (y < FRowsIn || y >= groupStart + GroupRows || y >= FSrcHeight)
        return nullptr;
    return FGroup.data() +
           std::size_t(y % GroupRows) * std::size_t(FSrcWidth) * std::size_t(FChannels);
}

void TRowResampler::PushRow(const std::uint8_t* row) {
    const int y = FRowsIn++;
    const std::size_t n = std::size_t(FSrcWidth) * std::size_t(FChannels);
    std::uint8_t* slot = FGroup.data() + std::size_t(y % GroupRows) * n;
    if (row != slot)
        std::memcpy(slot, row, n);
    if (y % GroupRows == GroupRows - 1 || y == FSrcHeight - 1)
        FlushGroup(y - y % GroupRows, y);
}

// Adds source rows g0..g1 (held in FGroup) into every output row whose window meets them, and
// finishes the rows whose windows end there.
void TRowResampler::FlushGroup(int g0, int g1) {
    static_assert(GroupRows == MaxGroup);
    const int n = FSrcWidth * FChannels;
    const int count = g1 - g0 + 1;
    const std::uint8_t* rows[MaxGroup];
    for (int y = g0; y <= g1; ++y)
        rows[y - g0] = FGroup.data() + std::size_t(y % GroupRows) * std::size_t(n);
    if (count % 2)
        rows[count] = rows[count - 1]; // at weight 0
    const int pairs = (count + 1) / 2;
    // Every open row whose window meets the group (many when enlarging).
    thread_local std::vector<TTarget> targets;
    targets.clear();
    int last = FFirstOpen - 1;
    for (int j = FFirstOpen; j < FDstHeight; ++j) {
        const TTaps& t = FVert.Taps[std::size_t(j)];
        if (t.Start > g1)
            break;
        last = j;
        std::int16_t w[MaxGroup] = {};
        for (int y = std::max(g0, t.Start); y <= std::min(g1, t.Start + t.Count - 1); ++y)
            w[y - g0] = FVert.Weights[std::size_t(t.Offset + y - t.Start)];
        TTarget target;
        target.Acc = FAcc.data() + std::size_t(j % FRing) * std::size_t(n);
        target.First = t.Start >= g0;
        for (int p = 0; p < pairs; ++p)
            target.Pairs[p] = PackPair(w[2 * p], w[2 * p + 1]);
        targets.push_back(target);
    }
    const int m = int(targets.size());
    if (m > 0)
        Kernel->Accumulate(targets.data(), m, rows, pairs, n);
    for (int j = FFirstOpen; j <= last && m > 0; ++j) {
        const TTaps& t = FVert.Taps[std::size_t(j)];
        if (t.Start + t.Count - 1 > g1)
            break;
        FinishRow(j, FAcc.data() + std::size_t(j % FRing) * std::size_t(n));
        FFirstOpen = j + 1;
    }
}

// Narrows the vertical sums to 16 bits, channel by channel (planes of FSrcWidth samples), and
// runs the horizontal pass over each plane.
void TRowResampler::FinishRow(int j, const std::int32_t* acc) {
    const int c = FChannels;
    const std::size_t w = std::size_t(FSrcWidth);
    std::int16_t* mid = FMid.data();
    if (c == 1) {
        NarrowRow(mid, acc, FSrcWidth);
    } else {
        for (std::size_t i = 0; i < w; ++i)
            for (int ch = 0; ch < c; ++ch)
                mid[std::size_t(ch) * w + i] = std::int16_t(
                    (acc[i * std::size_t(c) + std::size_t(ch)] + (1 << (MidShift - 1))) >>
                    MidShift);
    }
    std::uint8_t* out = FResult.data() + std::size_t(j) * std::size_t(FDstWidth) * std::size_t(c);
    const TDot dot = Kernel->Dot;
    for (int ch = 0; ch < c; ++ch) {
        const std::int16_t* plane = mid + std::size_t(ch) * w;
        for (int x = 0; x < FDstWidth; ++x) {
            const TTaps& t = FHorz.Taps[std::size_t(x)];
            out[x * c + ch] = Clamp8(dot(FHorz.Weights.data() + t.Offset, plane + t.Start, t.Count));
        }
    }
}
