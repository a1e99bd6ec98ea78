/*
 * Decodes a picture whole by running the reader chosen for its extension into a sink that fills a
 * TDibGraphic, and pushes a picture row by row through a resize transform. The sink sizes the
 * graphic in Start from the reader's picture info. Each row then lands in the graphic's scan line,
 * either decoded there through RowBuffer or copied from the reader's own buffer. File and memory
 * sources share Load.
 */
#include "WholePicture.h"

#include "PictureReaders.h"

#include <cstring>

namespace {

// Gathers the rows a reader delivers into a picture.
class TGraphicSink : public TPictureSink {
public:
    explicit TGraphicSink(TDibGraphic& Graphic) : FGraphic(Graphic) {}

    // SetSize may throw; the refusal is returned as false, since the method is noexcept.
    bool Start(const TPictureInfo& Info) noexcept override {
        try {
            FGraphic.SetSize(Info.Width, Info.Height, Info.PixelFormat);
            FGraphic.Palette = Info.Palette;
            FGraphic.XDpi = Info.XDpi;
            FGraphic.YDpi = Info.YDpi;
            return true;
        } catch (...) {
            return false;
        }
    }
    bool Row(int Y, const std::uint8_t* Pixels) noexcept override {
        if (Y < 0 || Y >= FGraphic.Height()) {
            return false;
        }
        // A reader that decoded into the buffer from RowBuffer passes the scan line itself, so the
        // copy is skipped.
        if (Pixels != FGraphic.ScanLine(Y)) {
            std::memcpy(FGraphic.ScanLine(Y), Pixels, FGraphic.RowBytes());
        }
        return true;
    }
    std::uint8_t* RowBuffer(int Y) noexcept override {
        return Y >= 0 && Y < FGraphic.Height() ? FGraphic.ScanLine(Y) : nullptr;
    }

private:
    TDibGraphic& FGraphic;
};

TDibGraphic Load(TPictureReader Reader, TByteSource& Source) {
    TDibGraphic Graphic;
    TGraphicSink Sink(Graphic);
    ReadPicture(Reader, Source, Sink);
    return Graphic;
}

} // namespace

TDibGraphic LoadWholePicture(const std::string& FileName) {
    const TPictureReader Reader = PictureReaderFor(FileName);
    TFileSource Source(FileName);
    return Load(Reader, Source);
}

TDibGraphic LoadWholePicture(const void* Data, std::size_t Size, const std::string& Extension) {
    // The leading dot makes the extension look like the end of a file name to PictureReaderFor.
    const TPictureReader Reader = PictureReaderFor("." + Extension);
    TMemorySource Source(Data, Size);
    return Load(Reader, Source);
}

TDibGraphic ResampleWholePicture(TResizeTransform& Resize, const TDibGraphic& Src) {
    TPictureInfo Info;
    Info.Width = Src.Width();
    Info.Height = Src.Height();
    Info.PixelFormat = Src.PixelFormat();
    Info.Palette = Src.Palette;
    Info.XDpi = Src.XDpi;
    Info.YDpi = Src.YDpi;
    // The transform is given Src's own info as a reader would report it. Rows then follow from 0
    // upward, and Finish comes only after the last row.
    if (!Resize.Start(Info)) {
        throw EInvalidGraphic("The resize refused the picture");
    }
    for (int Y = 0; Y < Src.Height(); ++Y) {
        if (!Resize.Row(Y, Src.ScanLine(Y))) {
            throw EInvalidGraphic("The resize refused a row");
        }
    }
    TDibGraphic Result;
    Resize.Finish(Result);
    return Result;
}
