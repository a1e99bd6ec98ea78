/*
 * Keeps the process-wide reader settings in atomics and picks a reader from a file name's
 * extension, compared in lower case; ReadPicture runs a reader and then refuses the result if the
 * source changed meanwhile.
 */
#include "Picture.h"

#include "PictureReaders.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace {

// 2^28 pixels by default; atomic, so a limit set on one thread is seen by readers on others.
std::atomic<std::uint64_t> PixelLimit{std::uint64_t(1) << 28};
std::atomic<TPngWarningHandler> InstalledPngWarningHandler{nullptr};

std::string LowerExtension(const std::string& FileName) {
    const auto Slash = FileName.find_last_of('/');
    const auto Dot = FileName.find_last_of('.');
    // A dot before the last slash belongs to a directory: "a.d/file" has no extension and gives an
    // empty string.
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

TPictureReader PictureReaderFor(const std::string& FileName) {
    const TPictureReader Reader = FindPictureReader(FileName);
    if (!Reader) {
        // The message shows the lower-cased extension, just "()" after the dot when there is none.
        throw EInvalidGraphic("Unknown picture file extension (." + LowerExtension(FileName) + ")");
    }
    return Reader;
}

void ReadPicture(TPictureReader Reader, TByteSource& Source, TPictureSink& Sink) {
    Reader(Source, Sink);
    if (!Source.Unchanged()) {
        throw EInvalidGraphic("Picture file changed while it was read");
    }
}
