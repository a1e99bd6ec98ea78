// Attribute bits of a stat result (internal to the platform layer).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

// The attribute bits of an entry named Name (bare name) with the status St.
std::int32_t AttrFromStat(const std::string& Name, const struct stat& St);
// Status of Path, following links; a dangling link reports the link itself.
bool StatEntry(const std::string& Path, struct stat& St);
