// Directory search by name pattern, the wildcard rule and the existence test.
//
// Patterns: "*" matches any run of characters (also none), "?" exactly one character,
// every other character itself with letters compared case-insensitively (towupper of
// each UTF-8 character; a byte that is not valid UTF-8 counts as one character and
// matches only itself). As on Windows, a final ".*" also matches a name that has no
// more characters, so "*.*" matches every name and "a.*" matches "a".
// A pattern may carry a folder part (everything up to its last "/"); wildcards count
// only in the file-name part. Without a folder part the current directory is searched.
// The entries "." and ".." are never reported.
// A pattern without wildcards is answered from an index of its folder (FolderIndex.h)
// when that holds at most one entry of the name's letters: the same answer as the
// listing, in a few system calls. Otherwise, and for wildcards, the folder is listed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry reported by the directory search.
struct TSearchRec {
    std::string Name;     // bare name as stored on disk, no folder part
    std::int64_t Size;    // size in bytes (0 for folders)
    std::int32_t SizeLow; // low 32 bits of Size read as a signed number
    std::int32_t Time;    // modification time, packed MS-DOS date-time in local time
    std::int32_t Attr;    // attribute bits (FileSystem.h: faReadOnly ...)
};

// True when Name matches Pattern under the wildcard rules above (no folder parts).
bool MatchesMask(const std::string& Name, const std::string& Pattern);

// The non-folder entries that match Pattern (attribute filter 0x2F: hidden, read-only and
// system files too, folders never), in the order the directory reports them. A folder
// that cannot be read gives an empty list.
std::vector<TSearchRec> FindFiles(const std::string& Pattern);

// Every entry that matches Pattern, folders included, in the directory's order.
std::vector<TSearchRec> FindEntries(const std::string& Pattern);

// The existence test: Name (wildcards allowed in its file-name part) exists when the
// search reports at least one entry and the first one reported is not a folder.
bool FileExists(const std::string& Name);
