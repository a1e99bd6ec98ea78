// Internal to the platform layer: attribute bits of a stat result, and file times.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <string>

// The attribute bits of an entry named Name (bare name) with the status St.
std::int32_t AttrFromStat(const std::string& Name, const struct stat& St);
// Status of Path, following links; a dangling link reports the link itself.
bool StatEntry(const std::string& Path, struct stat& St);
// The two times for utimensat and futimens that set the modification time to the packed
// value PackedTime (local time) and leave the access time; False when it holds no valid
// date.
bool PackedModificationTimes(std::int32_t PackedTime, struct timespec (&Times)[2]);
// Status of the entry Name of the open folder Folder, following links; a dangling link
// reports the link itself.
bool StatEntry(int Folder, const std::string& Name, struct stat& St);
