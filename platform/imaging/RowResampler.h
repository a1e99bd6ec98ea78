// Private to the imaging layer: the separable resampling kernel behind TResizeTransform.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Resamples rows of 8-bit samples (Channels per pixel) pushed top to bottom. The vertical pass
// runs first, as the rows arrive: every GroupRows rows are added, with 16-bit fixed-point
// weights, into the output rows whose filter windows they fall in; an output row whose window
// is complete goes through the horizontal pass at once. Integer sums make the result independent of
// how the rows were delivered.
class TRowResampler {
public:
    TRowResampler(int SrcWidth, int SrcHeight, int DstWidth, int DstHeight, int Channels,
                  int Filter, bool Interpolate);

    // `row` may be RowSlot's room for it, which saves the copy.
    void PushRow(const std::uint8_t* Row);
    // Room for source row y while it belongs to the group being gathered, else nullptr.
    std::uint8_t* RowSlot(int Y);
    bool Done() const { return FRowsIn == FSrcHeight; }
    // dstWidth * channels samples per row, dstHeight rows; complete once Done().
    const std::vector<std::uint8_t>& Result() const { return FResult; }

    // One output position's source taps: Count weights from source index Start on.
    struct TTaps {
        int Start = 0;
        int Count = 0;
        int Offset = 0; // into Weights
    };
    struct TAxis {
        std::vector<TTaps> Taps;
        std::vector<std::int16_t> Weights; // each position's weights sum to 1 << WeightBits
    };
    static constexpr int kWeightBits = 14;
    static TAxis MakeAxis(int SrcSize, int DstSize, int Filter, bool Interpolate);
    // MakeAxis's weights, kept for the pictures that follow: the last few size pairs asked
    // for (an album's photos mostly share one size) are not computed again.
    static std::shared_ptr<const TAxis> SharedAxis(int SrcSize, int DstSize, int Filter,
                                                   bool Interpolate);

private:
    static constexpr int kGroupRows = 16;
    void FlushGroup(int G0, int G1);
    void FinishRow(int J, const std::int32_t* Acc);

    int FSrcWidth, FSrcHeight, FDstWidth, FDstHeight, FChannels;
    std::shared_ptr<const TAxis> FHorz, FVert;
    int FRowsIn = 0;
    int FFirstOpen = 0;               // first output row not yet finished
    int FRing = 1;                    // accumulator rows kept
    std::vector<std::int32_t> FAcc;   // FRing rows of vertical sums
    std::vector<std::uint8_t> FGroup; // the source rows of the current group
    std::vector<std::int16_t> FMid;   // one vertically resampled row
    std::vector<std::uint8_t> FResult;
};
