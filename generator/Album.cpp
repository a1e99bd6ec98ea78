#include "Album.h"

TAlbumSettings AlbumSettings;
std::string FirstPageName;

void ResetAlbumSettings() {
    AlbumSettings = TAlbumSettings{};
    FirstPageName.clear();
}

// Temporary: the run is being written; callers link against this until then.
#include <stdexcept>
void Generate() {
    throw std::logic_error("Generate is not built yet");
}
