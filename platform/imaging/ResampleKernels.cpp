/*
 * Provides three interchangeable versions of the resampler's two inner loops and a table saying
 * which of them this processor can run. The vertical pass adds weighted pairs of 8-bit source rows
 * into 32-bit accumulator rows. Its vector versions unpack each pair of rows once, apply it to a
 * batch of targets, and leave the samples past the last whole vector to a scalar routine. The
 * horizontal pass is a dot product of 16-bit weights and samples. ResampleKernels builds the table
 * on its first call, and BestResampleKernel takes the last usable entry, so the table's order
 * ranks the kernels.
 */
#include "ResampleKernels.h"

#include <algorithm>
#include <cstddef>

#include <immintrin.h>

namespace {

// The vertical kernel adds a group of source rows into several output rows at once. Each pair
// of source rows is unpacked once and multiplied into every target with 16-bit multiply-adds.
std::int32_t Low(std::int32_t Pair) {
    // Sign-extends the low half, which holds the pair's first weight. PackWeightPair(-3, 100)
    // gives 0x0064FFFD, from which Low yields -3 and High yields 100.
    return std::int16_t(std::uint32_t(Pair) & 0xFFFF);
}
std::int32_t High(std::int32_t Pair) {
    // Shifting the unsigned word keeps sign bits out of the shift; the int16_t cast then restores
    // the sign of the second weight.
    return std::int16_t(std::uint32_t(Pair) >> 16);
}

// Takes one target at a time, clears its row when First is set, and then adds each pair's two
// weighted rows sample by sample. As a result the source rows are read once per target.
void AccumulateGeneric(const TResampleTarget* Targets, int M, const std::uint8_t* const* Rows,
                       int Pairs, int N) {
    for (int T = 0; T < M; ++T) {
        std::int32_t* Acc = Targets[T].Acc;
        // First marks a group that opens this output row's window, so whatever Acc held before is
        // discarded rather than added to.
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
void AccumulateTail(const TResampleTarget* Targets, int M, const std::uint8_t* const* Rows,
                    int Pairs, int From, int N) {
    for (int T = 0; T < M; ++T) {
        for (int I = From; I < N; ++I) {
            // The same arithmetic as AccumulateGeneric, but only for indices From..N-1, which the
            // vector batches never write. First starts the sum at zero instead of the stored
            // value, as the batches do.
            std::int32_t Total = Targets[T].First ? 0 : Targets[T].Acc[I];
            for (int P = 0; P < Pairs; ++P) {
                Total += Low(Targets[T].Pairs[P]) * Rows[2 * P][I] +
                         High(Targets[T].Pairs[P]) * Rows[2 * P + 1][I];
            }
            Targets[T].Acc[I] = Total;
        }
    }
}

// Handles 16 samples per step for M targets together. Each target keeps two vectors of eight
// 32-bit sums in Lo and Hi, so a pair of rows is loaded and unpacked once and then used M times.
// Samples from N rounded down to 16 onward are left untouched here.
template <int M>
[[gnu::target("avx2")]] void AccumulateAvx2Batch(const TResampleTarget* Targets,
                                                 const std::uint8_t* const* Rows, int Pairs,
                                                 int N) {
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
            // Interleaving A and B and widening the result gives 16-bit words a0 b0 a1 b1 and so
            // on, so each 32-bit lane holds one sample from each row. The bytes are zero-extended,
            // so samples 0..255 stay non-negative in the signed multiply.
            const __m256i Pl = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(A, B)); // samples 0..7
            const __m256i Ph = _mm256_cvtepu8_epi16(_mm_unpackhi_epi8(A, B)); // samples 8..15
            for (int T = 0; T < M; ++T) {
                // Each 32-bit lane of W holds the first weight low and the second high. madd
                // therefore yields w0·a + w1·b per lane, the same as Low and High in the scalar
                // code.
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

// Splits the targets into batches of at most four and picks the template instance matching what is
// left: M = 6 runs one batch of 4 and then one of 2. Every batch rereads all the rows, so larger
// batches mean fewer loads.
void AccumulateAvx2(const TResampleTarget* Targets, int M, const std::uint8_t* const* Rows,
                    int Pairs, int N) {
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
    // With N = 40, the batches cover samples 0..31 and the tail covers 32..39. With N below 16 the
    // batches do nothing and the tail does all the work.
    AccumulateTail(Targets, M, Rows, Pairs, N - N % 16, N);
}

// With 512-bit registers, multiplying and adding in one step (VNNI). Unpacking works within
// 128-bit lanes, so the two sums hold samples {0-7, 16-23} and {8-15, 24-31} of each 32; loads
// and stores reorder to match.
template <int M>
[[gnu::target("avx512f,avx512bw,avx512vnni")]] void
AccumulateAvx512Batch(const TResampleTarget* Targets, const std::uint8_t* const* Rows, int Pairs,
                      int N) {
    // Indices 0-7 select 64-bit elements of the first operand and 8-15 those of the second.
    // LowHalves therefore joins the lower 256 bits of both inputs, and HighHalves joins their
    // upper 256 bits. Applied to the stored sums this yields the lane order of the unpacked
    // samples; applied to Lo and Hi at the end, it restores the stored order.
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
                // Multiplies adjacent signed 16-bit pairs and adds both products into the 32-bit
                // lane in one instruction. This gives the same w0·a + w1·b that the AVX2 version
                // gets from a multiply-add followed by an add.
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

// Batches of at most eight targets: M = 11 runs one batch of 8 and then one of 3.
void AccumulateAvx512(const TResampleTarget* Targets, int M, const std::uint8_t* const* Rows,
                      int Pairs, int N) {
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
    // The vector batches stop at N rounded down to 32; with N = 40 the tail covers samples 32..39.
    AccumulateTail(Targets, M, Rows, Pairs, N - N % 32, N);
}

// The horizontal kernel: one output sample, the weights of its taps times the samples under
// them. Exact integer sums again (every partial sum stays far inside 32 bits), so every
// version gives the same result.
std::int32_t DotGeneric(const std::int16_t* W, const std::int16_t* V, int N) {
    // N of zero returns 0.
    std::int32_t S = 0;
    for (int K = 0; K < N; ++K) {
        S += W[K] * V[K];
    }
    return S;
}

// Adds the upper 128 bits onto the lower, then two shuffle-and-add steps fold the remaining four
// lanes so that lane 0 holds the total of all eight.
[[gnu::target("avx2")]] inline std::int32_t Sum(__m256i V) {
    __m128i R = _mm_add_epi32(_mm256_castsi256_si128(V), _mm256_extracti128_si256(V, 1));
    R = _mm_add_epi32(R, _mm_shuffle_epi32(R, 0x4E));
    R = _mm_add_epi32(R, _mm_shuffle_epi32(R, 0xB1));
    return _mm_cvtsi128_si32(R);
}

// madd multiplies 16 weight-sample products per step and sums adjacent pairs into eight lanes.
// Whatever is left after the last whole vector is added one by one: N = 20 takes one vector step
// and four scalar ones.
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
        // The mask has one bit per 16-bit element still left. N - K is below 32 here, so the shift
        // stays in range: N = 40 leaves 8, giving mask 0xFF. The zeroed lanes add nothing to the
        // sum.
        const __mmask32 M = _cvtu32_mask32((1u << (N - K)) - 1);
        Total = _mm512_dpwssd_epi32(Total, _mm512_maskz_loadu_epi16(M, W + K),
                                    _mm512_maskz_loadu_epi16(M, V + K));
    }
    // The aligned store needs a 64-byte boundary, hence alignas.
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

} // namespace

// The static array is built on the first call, which is when the processor probes run. The
// entries' indices are the ones documented in the header.
std::span<const TResampleKernel> ResampleKernels() {
    static const TResampleKernel Kernels[] = {
        {"plain", AccumulateGeneric, DotGeneric, true},
        {"AVX2", AccumulateAvx2, DotAvx2, HasAvx2()},
        {"AVX-512 with VNNI", AccumulateAvx512, DotAvx512, HasAvx512()},
    };
    return Kernels;
}

const TResampleKernel& BestResampleKernel() {
    const std::span<const TResampleKernel> Kernels = ResampleKernels();
    std::size_t Best = 0;
    for (std::size_t I = 0; I < Kernels.size(); ++I) {
        // Keeps the highest usable index. Entry 0 is always usable, so the result is always a
        // valid kernel. For example, usable flags {true, true, false} give index 1.
        Best = Kernels[I].Usable ? I : Best;
    }
    return Kernels[Best];
}
