#include "Thumbnails.h"

#include "JpegGraphic.h"

bool CreateThumbnail(const std::string& Src, const std::string& Dst, std::int32_t MaxWidth,
                     std::int32_t MaxHeight) {
    try {
        TJpegGraphic Jpeg;
        LoadFittedPicture(Src, MaxWidth, MaxHeight, Jpeg, TUnfittedSize::StopReading);
        Jpeg.Quality = 85;
        Jpeg.Progressive = true;
        Jpeg.SaveToFile(Dst);
        return true;
    } catch (...) {
        return false;
    }
}
