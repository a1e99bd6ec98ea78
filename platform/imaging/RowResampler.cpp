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

// The vertical kernel: acc[i] (+)= sum over k of w[k] * rows[k][i], for `count` rows. Rows
// go in pairs through 16-bit multiply-adds; the sums are exact integers, so every version
// gives the same result.
void AccumulateGeneric(std::int32_t* acc, const std::uint8_t* const* rows, const std::int16_t* w,
                       int count, int n, bool first) {
    if (first)
        std::fill(acc, acc + n, 0);
    for (int k = 0; k < count; ++k) {
        const std::int32_t wk = w[k];
        if (wk == 0)
            continue;
        const std::uint8_t* r = rows[k];
        for (int i = 0; i < n; ++i)
            acc[i] += wk * r[i];
    }
}

[[gnu::target("avx2")]] void AccumulateAvx2(std::int32_t* acc, const std::uint8_t* const* rows,
                                            const std::int16_t* w, int count, int n, bool first) {
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i lo = first ? _mm256_setzero_si256()
                           : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + i));
        __m256i hi = first ? _mm256_setzero_si256()
                           : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + i + 8));
        int k = 0;
        for (; k + 1 < count; k += 2) {
            const __m256i wp = _mm256_set1_epi32(int(std::uint16_t(w[k])) |
                                                 int(std::uint32_t(std::uint16_t(w[k + 1])) << 16));
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + i));
            const __m256i pl = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(a, b));
            const __m256i ph = _mm256_cvtepu8_epi16(_mm_unpackhi_epi8(a, b));
            lo = _mm256_add_epi32(lo, _mm256_madd_epi16(pl, wp));
            hi = _mm256_add_epi32(hi, _mm256_madd_epi16(ph, wp));
        }
        if (k < count) {
            const __m256i wk = _mm256_set1_epi32(w[k]);
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
            lo = _mm256_add_epi32(lo, _mm256_mullo_epi32(_mm256_cvtepu8_epi32(a), wk));
            hi = _mm256_add_epi32(
                hi, _mm256_mullo_epi32(_mm256_cvtepu8_epi32(_mm_srli_si128(a, 8)), wk));
        }
        // The two halves come out interleaved by unpack: lo holds samples 0..7, hi 8..15.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + i), lo);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + i + 8), hi);
    }
    for (; i < n; ++i) {
        std::int32_t sum = first ? 0 : acc[i];
        for (int k = 0; k < count; ++k)
            sum += w[k] * rows[k][i];
        acc[i] = sum;
    }
}

// The same with 512-bit registers. Unpacking works within 128-bit lanes, so the two sums hold
// samples {0-7, 16-23} and {8-15, 24-31} of each 32; loads and stores reorder to match.
[[gnu::target("avx512f,avx512bw")]] void AccumulateAvx512(std::int32_t* acc,
                                                          const std::uint8_t* const* rows,
                                                          const std::int16_t* w, int count, int n,
                                                          bool first) {
    const __m512i lowHalves = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
    const __m512i highHalves = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        __m512i lo, hi;
        if (first) {
            lo = hi = _mm512_setzero_si512();
        } else {
            const __m512i m0 = _mm512_loadu_si512(acc + i);
            const __m512i m1 = _mm512_loadu_si512(acc + i + 16);
            lo = _mm512_permutex2var_epi64(m0, lowHalves, m1);
            hi = _mm512_permutex2var_epi64(m0, highHalves, m1);
        }
        for (int k = 0; k < count; k += 2) {
            const bool pair = k + 1 < count;
            const std::uint16_t w0 = std::uint16_t(w[k]), w1 = pair ? std::uint16_t(w[k + 1]) : 0;
            const __m512i wp = _mm512_set1_epi32(int(w0 | std::uint32_t(w1) << 16));
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + i));
            const __m256i b =
                pair ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k + 1] + i)) : a;
            lo = _mm512_add_epi32(
                lo, _mm512_madd_epi16(_mm512_cvtepu8_epi16(_mm256_unpacklo_epi8(a, b)), wp));
            hi = _mm512_add_epi32(
                hi, _mm512_madd_epi16(_mm512_cvtepu8_epi16(_mm256_unpackhi_epi8(a, b)), wp));
        }
        _mm512_storeu_si512(acc + i, _mm512_permutex2var_epi64(lo, lowHalves, hi));
        _mm512_storeu_si512(acc + i + 16, _mm512_permutex2var_epi64(lo, highHalves, hi));
    }
    for (; i < n; ++i) {
        std::int32_t sum = first ? 0 : acc[i];
        for (int k = 0; k < count; ++k)
            sum += w[k] * rows[k][i];
        acc[i] = sum;
    }
}

using TAccumulate = void (*)(std::int32_t*, const std::uint8_t* const*, const std::int16_t*, int,
                             int, bool);
struct TKernel {
    TAccumulate Run;
    bool Usable;
};
const TKernel Kernels[] = {
    {AccumulateGeneric, true},
    {AccumulateAvx2, __builtin_cpu_supports("avx2") != 0},
    {AccumulateAvx512, __builtin_cpu_supports("avx512bw") != 0},
};
TAccumulate Accumulate = Kernels[2].Usable   ? AccumulateAvx512
                         : Kernels[1].Usable ? AccumulateAvx2
                                             : AccumulateGeneric;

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
    Accumulate = Kernels[kernel].Run;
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
    const int n = FSrcWidth * FChannels;
    const std::uint8_t* rows[GroupRows];
    for (int j = FFirstOpen; j < FDstHeight; ++j) {
        const TTaps& t = FVert.Taps[std::size_t(j)];
        if (t.Start > g1)
            break;
        const int end = t.Start + t.Count - 1;
        const int a = std::max(g0, t.Start), b = std::min(g1, end);
        std::int32_t* acc = FAcc.data() + std::size_t(j % FRing) * std::size_t(n);
        if (a <= b) {
            for (int y = a; y <= b; ++y)
                rows[y - a] = FGroup.data() + std::size_t(y % GroupRows) * std::size_t(n);
            Accumulate(acc, rows, FVert.Weights.data() + t.Offset + (a - t.Start), b - a + 1, n,
                       a == t.Start);
        }
        if (end <= g1) {
            FinishRow(j, acc);
            FFirstOpen = j + 1;
        }
    }
}

void TRowResampler::FinishRow(int j, const std::int32_t* acc) {
    const int c = FChannels;
    NarrowRow(FMid.data(), acc, FSrcWidth * c);
    std::uint8_t* out = FResult.data() + std::size_t(j) * std::size_t(FDstWidth) * std::size_t(c);
    const std::int16_t* mid = FMid.data();
    for (int x = 0; x < FDstWidth; ++x) {
        const TTaps& t = FHorz.Taps[std::size_t(x)];
        const std::int16_t* w = FHorz.Weights.data() + t.Offset;
        const std::int16_t* p = mid + std::size_t(t.Start) * std::size_t(c);
        if (c == 3) {
            std::int32_t r = 0, g = 0, b = 0;
            for (int k = 0; k < t.Count; ++k, p += 3) {
                r += w[k] * p[0];
                g += w[k] * p[1];
                b += w[k] * p[2];
            }
            out[3 * x] = Clamp8(r), out[3 * x + 1] = Clamp8(g), out[3 * x + 2] = Clamp8(b);
        } else {
            for (int ch = 0; ch < c; ++ch) {
                std::int32_t s = 0;
                for (int k = 0; k < t.Count; ++k)
                    s += w[k] * p[k * c + ch];
                out[x * c + ch] = Clamp8(s);
            }
        }
    }
}
