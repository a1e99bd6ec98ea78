#include "RowResampler.h"

#include "ResizeTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int One = 1 << TRowResampler::WeightBits;
// Fixed point of the vertically resampled row: 6 fraction bits in 16-bit samples.
constexpr int MidShift = TRowResampler::WeightBits - 6;
constexpr int OutShift = TRowResampler::WeightBits + 6;

// The hot loops; cloned for AVX2 where the processor has it.
[[gnu::target_clones("avx2", "default")]] void SetRow(std::int32_t* acc, const std::uint8_t* row,
                                                      int n, std::int32_t w) {
    for (int i = 0; i < n; ++i)
        acc[i] = w * row[i];
}

[[gnu::target_clones("avx2", "default")]] void AddRow(std::int32_t* acc, const std::uint8_t* row,
                                                      int n, std::int32_t w) {
    for (int i = 0; i < n; ++i)
        acc[i] += w * row[i];
}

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
    // The most output rows open at once: windows start and end in order, so the rows open
    // at source row y are a contiguous run.
    int first = 0, last = 0; // open rows are [first, last)
    for (int y = 0; y < srcHeight; ++y) {
        while (last < dstHeight && FVert.Taps[std::size_t(last)].Start <= y)
            ++last;
        while (first < last &&
               FVert.Taps[std::size_t(first)].Start + FVert.Taps[std::size_t(first)].Count <= y)
            ++first;
        FRing = std::max(FRing, last - first);
    }
    const std::size_t n = std::size_t(srcWidth) * std::size_t(channels);
    FAcc.resize(n * std::size_t(FRing));
    FMid.resize(n);
    FResult.resize(std::size_t(dstWidth) * std::size_t(dstHeight) * std::size_t(channels));
}

void TRowResampler::PushRow(const std::uint8_t* row) {
    const int y = FRowsIn++;
    const int n = FSrcWidth * FChannels;
    for (int j = FFirstOpen; j < FDstHeight; ++j) {
        const TTaps& t = FVert.Taps[std::size_t(j)];
        if (t.Start > y)
            break;
        if (y >= t.Start + t.Count)
            continue; // cannot happen for j >= FFirstOpen; kept for safety
        std::int32_t* acc = FAcc.data() + std::size_t(j % FRing) * std::size_t(n);
        const std::int32_t w = FVert.Weights[std::size_t(t.Offset + y - t.Start)];
        if (y == t.Start)
            SetRow(acc, row, n, w);
        else if (w != 0)
            AddRow(acc, row, n, w);
        if (y == t.Start + t.Count - 1) {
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
