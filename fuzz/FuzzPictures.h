// The body of the picture fuzzers, shared with the test that replays the kept inputs: one
// input through a reader by extension, with the properties every input must keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCommon.h"
#include "ImageFormatTransform.h"
#include "Picture.h"
#include "PictureReaders.h"
#include "ResizeTransform.h"

namespace fuzz {

// Decodes Data as a picture of the extension (through the loader, and streamed into the
// resampler as the thumbnail maker does), then resamples and converts what decoded.
inline void Picture(const std::uint8_t* Data, std::size_t Size, const std::string& Extension) {
    TPicture Picture;
    bool Decoded = false;
    try {
        Picture.LoadFromMemory(Data, Size, Extension);
        Decoded = true;
    } catch (const EInvalidGraphic&) {
        Check(Picture.Graphic().Empty(), "a failed load leaves the picture empty");
    }
    if (Decoded) {
        const TDibGraphic& G = Picture.Graphic();
        Check(G.Width() > 0 && G.Height() > 0, "a decoded picture has pixels");
        Check(std::uint64_t(G.Width()) * std::uint64_t(G.Height()) <= MaxPicturePixels(),
              "the pixel limit holds");
        if (G.PixelFormat() != TPixelFormat::pfTrueColor) {
            Check(!G.Palette.empty(), "palette formats carry a palette");
            for (int Y = 0; Y < G.Height(); ++Y) {
                const std::uint8_t* Row = G.ScanLine(Y);
                for (int X = 0; X < G.Width(); ++X) {
                    Check(Row[X] < G.Palette.size(), "indices within the palette");
                }
            }
        }
        try {
            TResizeTransform Resize;
            Resize.TargetWidth = 2 + G.Width() % 37;
            Resize.TargetHeight = 2 + G.Height() % 29;
            TDibGraphic Small;
            Resize.ApplyOnDest(G, Small);
            Check(Small.Width() == Resize.TargetWidth && Small.Height() == Resize.TargetHeight,
                  "resampled to the size asked");
            TImageFormatTransform().Apply(Small);
            Check(Small.PixelFormat() == TPixelFormat::pfTrueColor, "converted to true colour");
        } catch (const EInvalidGraphic&) {
            Fail("a decoded picture resamples");
        }
    }
    // The thumbnail maker's road: rows streamed from the reader into the resampler.
    if (const TPictureReader Reader = FindPictureReader("x." + Extension)) {
        TResizeTransform Stream;
        Stream.TargetWidth = 24;
        Stream.TargetHeight = 18;
        try {
            Reader(Data, Size, Stream);
            TDibGraphic Small;
            Stream.Finish(Small);
            Check(Decoded, "what streams also loads");
            Check(Small.Width() == 24 && Small.Height() == 18, "streamed to the size asked");
        } catch (const EInvalidGraphic&) {
            Check(!Decoded, "what loads also streams");
        }
    }
}
} // namespace fuzz
