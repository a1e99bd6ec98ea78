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
inline void Picture(const std::uint8_t* data, std::size_t size, const std::string& extension) {
    TPicture picture;
    bool decoded = false;
    try {
        picture.LoadFromMemory(data, size, extension);
        decoded = true;
    } catch (const EInvalidGraphic&) {
        Check(picture.Graphic().Empty(), "a failed load leaves the picture empty");
    }
    if (decoded) {
        const TDibGraphic& g = picture.Graphic();
        Check(g.Width() > 0 && g.Height() > 0, "a decoded picture has pixels");
        Check(std::uint64_t(g.Width()) * std::uint64_t(g.Height()) <= MaxPicturePixels(),
              "the pixel limit holds");
        if (g.PixelFormat() != TPixelFormat::pfTrueColor) {
            Check(!g.Palette.empty(), "palette formats carry a palette");
            for (int y = 0; y < g.Height(); ++y) {
                const std::uint8_t* row = g.ScanLine(y);
                for (int x = 0; x < g.Width(); ++x) {
                    Check(row[x] < g.Palette.size(), "indices within the palette");
                }
            }
        }
        try {
            TResizeTransform resize;
            resize.TargetWidth = 2 + g.Width() % 37;
            resize.TargetHeight = 2 + g.Height() % 29;
            TDibGraphic small;
            resize.ApplyOnDest(g, small);
            Check(small.Width() == resize.TargetWidth && small.Height() == resize.TargetHeight,
                  "resampled to the size asked");
            TImageFormatTransform().Apply(small);
            Check(small.PixelFormat() == TPixelFormat::pfTrueColor, "converted to true colour");
        } catch (const EInvalidGraphic&) {
            Fail("a decoded picture resamples");
        }
    }
    // The thumbnail maker's road: rows streamed from the reader into the resampler.
    if (const TPictureReader reader = FindPictureReader("x." + extension)) {
        TResizeTransform stream;
        stream.TargetWidth = 24;
        stream.TargetHeight = 18;
        try {
            reader(data, size, stream);
            TDibGraphic small;
            stream.Finish(small);
            Check(decoded, "what streams also loads");
            Check(small.Width() == 24 && small.Height() == 18, "streamed to the size asked");
        } catch (const EInvalidGraphic&) {
            Check(!decoded, "what loads also streams");
        }
    }
}
} // namespace fuzz
