// Setting a file's attributes and date by its path, as tests prepare their files. The
// programs never change a file by its path (platform/'s descriptor-based modules do all
// their writing), so these live here.
#pragma once

#include <cstdint>
#include <string>

// Sets the read-only bit: with faReadOnly (FileSystem.h) every write permission is removed,
// without it the owner's write permission is added. Other bits are ignored. False on failure.
bool FileSetAttr(const std::string& Path, std::int32_t Attr);
// Sets the modification time of the file Path from a packed MS-DOS date-time (read as local
// time). False when the file is missing, a folder, read-only, or the value holds no valid
// date.
bool FileSetDate(const std::string& Path, std::int32_t PackedTime);
