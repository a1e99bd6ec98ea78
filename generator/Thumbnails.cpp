/*
 * Builds one thumbnail by loading the picture fitted into the box and saving it as JPEG. Every
 * exception becomes a False result.
 */
#include "Thumbnails.h"

#include "Exceptions.h"
#include "JpegGraphic.h"

bool CreateThumbnail(const std::string& Src, const std::string& Dst, std::int32_t MaxWidth,
                     std::int32_t MaxHeight, std::string* WriteError) {
    if (WriteError != nullptr) {
        WriteError->clear();
    }
    bool Saving = false;
    try {
        TJpegGraphic Jpeg;
        LoadFittedPicture(Src, MaxWidth, MaxHeight, Jpeg, TUnfittedSize::StopReading);
        Jpeg.Quality = 85;
        Jpeg.Progressive = true;
        // Set just before the save, so only an exception from SaveToFile fills WriteError; a
        // failed load leaves it empty.
        Saving = true;
        Jpeg.SaveToFile(Dst);
        return true;
    } catch (const Exception& Error) {
        // The save's file errors; what the picture refuses is an imaging error.
        if (Saving && WriteError != nullptr) {
            *WriteError = Error.Message();
        }
        return false;
    } catch (...) {
        return false;
    }
}
