#include "Thumbnails.h"

#include "JpegGraphic.h"

bool CreateThumbnail(const std::string& Src, const std::string& Dst, std::int32_t MaxWidth,
                     std::int32_t MaxHeight) {
    try {
        TJpegGraphic jpeg;
        LoadFittedPicture(Src, MaxWidth, MaxHeight, jpeg, TUnfittedSize::StopReading);
        jpeg.Quality = 85;
        jpeg.Progressive = true;
        jpeg.SaveToFile(Dst);
        return true;
    } catch (...) {
        return false;
    }
}
