// Private to the imaging layer: the inner loops of the resampler (TRowResampler), in plain C++
// and for the vector units. The sums are exact integers, so every version gives the same
// result; the resampler runs the best one the processor has.
#pragma once

#include <cstdint>
#include <span>

// The most source rows added in one go.
constexpr int kMaxResampleGroup = 16;

// One output row that a group of source rows is added into.
struct TResampleTarget {
    std::int32_t* Acc;
    bool First;                                // start from zero instead of adding to Acc
    std::int32_t Pairs[kMaxResampleGroup / 2]; // weights of rows 2p and 2p+1 (PackWeightPair)
};

// Two 16-bit weights in one 32-bit word, the first in the low half.
inline std::int32_t PackWeightPair(std::int16_t First, std::int16_t Second) {
    return std::int32_t(std::uint32_t(std::uint16_t(First)) | std::uint32_t(std::uint16_t(Second))
                                                                  << 16);
}

struct TResampleKernel {
    const char* Name;
    // The vertical pass: for each of the M targets and every i below N,
    // Acc[i] (+)= the sum over p below Pairs of the pair's two weights times Rows[2p][i] and
    // Rows[2p + 1][i] (2 * Pairs rows; an odd group pads with a row at weight 0).
    void (*Accumulate)(const TResampleTarget* Targets, int M, const std::uint8_t* const* Rows,
                       int Pairs, int N);
    // The horizontal pass: the sum of W[k] * V[k] for k below N.
    std::int32_t (*Dot)(const std::int16_t* W, const std::int16_t* V, int N);
    bool Usable; // the processor has the instructions it needs
};

// By index: 0 plain C++, 1 AVX2, 2 AVX-512 with VNNI.
std::span<const TResampleKernel> ResampleKernels();
// The last usable one of them.
const TResampleKernel& BestResampleKernel();
