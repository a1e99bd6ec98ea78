// One listed file of a folder.
#pragma once

#include <cstdint>
#include <string>

// A listed file. Plain data: the listing fills the first four fields, the album generator
// the three page fields, the description file (or the editor) the description.
class CFile {
public:
    std::string FFileName;      // absolute path: listed folder, "/", name as stored on disk
    std::int32_t FSize = 0;     // size in bytes, low 32 bits read as signed
    std::int32_t FTime = 0;     // modification time, packed MS-DOS date-time, local time
    std::int32_t FAttr = 0;     // attribute bits as the listing reports them
    std::string FIndexFileName; // index page that shows the file
    std::string FHtmlFileName;  // path of the file's picture page
    std::string FThumbFileName; // path of the file's thumbnail
    std::string FDescription;   // description; empty when it has none
};
