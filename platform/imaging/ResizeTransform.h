// Resampling of a picture to an exact size through a filter of the filter table.
#pragma once

#include "DibGraphic.h"
#include "PictureReaders.h"

#include <cstdint>
#include <memory>

// The filter table, by index: 0 triangle (support 1), 1 Hermite (1), 2 bell (1.5),
// 3 B-spline (2), 4 Lanczos-3 (3), 5 Mitchell (2).
constexpr int kResizeFilterCount = 6;
constexpr int kLanczosFilter = 4;
double ResizeFilterWeight(int Filter, double X);
double ResizeFilterSupport(int Filter);

class TRowResampler;

// Separable resampling from the whole picture to exactly TargetWidth x TargetHeight, keeping
// the source's pixel format, palette and resolution: grey and palette results are mapped to
// the nearest palette colour (smallest squared distance, lowest index on ties). Interpolate
// off samples the nearest pixel instead of filtering.
//
// A reader streams the picture into the transform (it is a TPictureSink): rows are resampled
// as they arrive, so the full-size picture never needs to be held.
class TResizeTransform : public TPictureSink {
public:
    TResizeTransform();
    ~TResizeTransform() override;

    int TargetWidth = 0;
    int TargetHeight = 0;
    bool Interpolate = true;
    int Filter = kLanczosFilter;

    // Start refuses (false) a target side below 2, an empty source, a palette format without
    // its palette and a filter index outside the table; Row takes the source rows in order;
    // Finish hands the result over after the last row (EInvalidGraphic before it).
    bool Start(const TPictureInfo& Info) noexcept override;
    bool Row(int Y, const std::uint8_t* Pixels) noexcept override;
    std::uint8_t* RowBuffer(int Y) noexcept override;
    void Finish(TDibGraphic& Dst);

private:
    void Begin(const TPictureInfo& Info);
    bool PushRow(int Y, const std::uint8_t* Pixels);

    std::unique_ptr<TRowResampler> FResampler;
    TPictureInfo FInfo;
    int FChannels = 0;
    int FRowsSeen = 0;
    std::unique_ptr<std::uint8_t[]> FExpanded; // palette row expanded to samples
};
