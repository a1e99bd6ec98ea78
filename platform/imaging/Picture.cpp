#include "Picture.h"

#include "PictureReaders.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <new>

namespace {

std::atomic<std::uint64_t> gMaxPixels{std::uint64_t(1) << 28};
std::atomic<TPngWarningHandler> gPngWarningHandler{nullptr};

// Gathers the rows a reader delivers into a picture.
class TGraphicSink : public TPictureSink {
public:
    explicit TGraphicSink(TDibGraphic& graphic) : FGraphic(graphic) {}

    bool Start(const TPictureInfo& info) noexcept override {
        try {
            FGraphic.SetSize(info.Width, info.Height, info.PixelFormat);
            FGraphic.Palette = info.Palette;
            FGraphic.XDpi = info.XDpi;
            FGraphic.YDpi = info.YDpi;
            return true;
        } catch (...) {
            return false;
        }
    }
    bool Row(int y, const std::uint8_t* pixels) noexcept override {
        if (y < 0 || y >= FGraphic.Height())
            return false;
        if (pixels != FGraphic.ScanLine(y))
            std::memcpy(FGraphic.ScanLine(y), pixels, FGraphic.RowBytes());
        return true;
    }
    std::uint8_t* RowBuffer(int y) noexcept override {
        return y >= 0 && y < FGraphic.Height() ? FGraphic.ScanLine(y) : nullptr;
    }

private:
    TDibGraphic& FGraphic;
};

std::string LowerExtension(const std::string& fileName) {
    const auto slash = fileName.find_last_of('/');
    const auto dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = fileName.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

} // namespace

std::uint64_t MaxPicturePixels() {
    return gMaxPixels.load();
}
void SetMaxPicturePixels(std::uint64_t pixels) {
    gMaxPixels.store(pixels);
}
void SetPngWarningHandler(TPngWarningHandler handler) {
    gPngWarningHandler.store(handler);
}
TPngWarningHandler PngWarningHandler() {
    return gPngWarningHandler.load();
}

TPictureReader FindPictureReader(const std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    if (ext == "bmp")
        return &ReadBmp;
    if (ext == "jpg" || ext == "jpeg")
        return &ReadJpeg;
    if (ext == "png")
        return &ReadPng;
    return nullptr;
}

void ReadPictureFile(const std::string& fileName, TPictureSink& sink) {
    const TPictureReader reader = FindPictureReader(fileName);
    if (!reader)
        throw EInvalidGraphic("Unknown picture file extension (." + LowerExtension(fileName) + ")");
    const TPictureFile file(fileName);
    reader(file.Data(), file.Size(), sink);
}

void TPicture::LoadFromFile(const std::string& fileName) {
    FGraphic.Clear();
    TGraphicSink sink(FGraphic);
    try {
        ReadPictureFile(fileName, sink);
    } catch (...) {
        FGraphic.Clear();
        throw;
    }
}

void TPicture::LoadFromMemory(const void* data, std::size_t size, const std::string& extension) {
    FGraphic.Clear();
    const TPictureReader reader = FindPictureReader("." + extension);
    if (!reader)
        throw EInvalidGraphic("Unknown picture file extension (." +
                              LowerExtension("." + extension) + ")");
    TGraphicSink sink(FGraphic);
    try {
        reader(static_cast<const std::uint8_t*>(data), size, sink);
    } catch (...) {
        FGraphic.Clear();
        throw;
    }
}
