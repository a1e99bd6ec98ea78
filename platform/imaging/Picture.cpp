#include "Picture.h"

#include "PictureReaders.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <new>

namespace {

std::atomic<std::uint64_t> PixelLimit{std::uint64_t(1) << 28};
std::atomic<TPngWarningHandler> InstalledPngWarningHandler{nullptr};

// Gathers the rows a reader delivers into a picture.
class TGraphicSink : public TPictureSink {
public:
    explicit TGraphicSink(TDibGraphic& Graphic) : FGraphic(Graphic) {}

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

std::string LowerExtension(const std::string& FileName) {
    const auto Slash = FileName.find_last_of('/');
    const auto Dot = FileName.find_last_of('.');
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) {
        return {};
    }
    std::string Ext = FileName.substr(Dot + 1);
    std::transform(Ext.begin(), Ext.end(), Ext.begin(),
                   [](unsigned char C) { return char(std::tolower(C)); });
    return Ext;
}

} // namespace

std::uint64_t MaxPicturePixels() {
    return PixelLimit.load();
}
void SetMaxPicturePixels(std::uint64_t Pixels) {
    PixelLimit.store(Pixels);
}
void SetPngWarningHandler(TPngWarningHandler Handler) {
    InstalledPngWarningHandler.store(Handler);
}
TPngWarningHandler PngWarningHandler() {
    return InstalledPngWarningHandler.load();
}

TPictureReader FindPictureReader(const std::string& FileName) {
    const std::string Ext = LowerExtension(FileName);
    if (Ext == "bmp") {
        return &ReadBmp;
    }
    if (Ext == "jpg" || Ext == "jpeg") {
        return &ReadJpeg;
    }
    if (Ext == "png") {
        return &ReadPng;
    }
    return nullptr;
}

void ReadPictureFile(const std::string& FileName, TPictureSink& Sink) {
    const TPictureReader Reader = FindPictureReader(FileName);
    if (!Reader) {
        throw EInvalidGraphic("Unknown picture file extension (." + LowerExtension(FileName) + ")");
    }
    const TPictureFile File(FileName);
    Reader(File.Data(), File.Size(), Sink);
}

void TPicture::LoadFromFile(const std::string& FileName) {
    FGraphic.Clear();
    TGraphicSink Sink(FGraphic);
    try {
        ReadPictureFile(FileName, Sink);
    } catch (...) {
        FGraphic.Clear();
        throw;
    }
}

void TPicture::LoadFromMemory(const void* Data, std::size_t Size, const std::string& Extension) {
    FGraphic.Clear();
    const TPictureReader Reader = FindPictureReader("." + Extension);
    if (!Reader) {
        throw EInvalidGraphic("Unknown picture file extension (." +
                              LowerExtension("." + Extension) + ")");
    }
    TGraphicSink Sink(FGraphic);
    try {
        Reader(static_cast<const std::uint8_t*>(Data), Size, Sink);
    } catch (...) {
        FGraphic.Clear();
        throw;
    }
}
