// File-name checks, free names, folder probing and emptying, copying with date and
// attributes, the pages of an earlier album, and mask tests. Stateless.
//
// Paths use "/". A path's folder part ends with its last "/", its file-name part is what
// follows, its extension is the file-name part from its last "." on (dot included; empty
// without "."), and its base name is the file-name part without the extension.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "FileSystem.h"

inline constexpr std::size_t kCopyBufSize = 8192;

// The extension of Path's file-name part, dot included; '' when it has no ".".
std::string ExtractFileExt(const std::string& Path);
// The file-name part of Path without its extension.
std::string ExtractBaseName(const std::string& Path);

// True for ASCII digits and letters, the blank, _ . ^ $ ~ ! # % & - { } @ ( ) ' ` and the
// letters å ä ö Å Ä Ö (one Unicode character).
bool IsValidFileNameChar(char32_t C);
// True when every UTF-8 character of S passes IsValidFileNameChar ('' too); text that is
// not valid UTF-8 is refused.
bool IsValidFileName(const std::string& S);

// Size (low 32 bits, signed) of the first file that Path (wildcards allowed) finds; 0 when
// none.
std::int32_t FileSizeOf(const std::string& Path);
// The URL form of a path: UrlEncode of it ("/" kept, a "\" in a name becomes %5C).
std::string PathToUrl(const std::string& Path);
// Path with a final "/" unless it ends with one: the platform's IncludeTrailingSlash.
inline std::string AddBackslash(const std::string& Path) {
    return IncludeTrailingSlash(Path);
}

// FileName when nothing exists under it, else the first free name of the form
// folder + base + " (" n ")" + extension, n = 1, 2 ... A folder does not count as taken.
std::string MakeUniqueFileName(const std::string& FileName);
// True when a probe file ("tmp.tmp", made unique) can be created anew (O_EXCL) in Dir;
// it is deleted again, in the same folder.
bool IsDirectoryWritable(const std::string& Dir);
// Deletes every file (not folder) of Dir; False when at least one delete failed. An
// error of the folder listing (an unreadable description file) passes out. Dir is opened
// once and emptied relative to that descriptor: a Dir that is a symbolic link is not
// emptied (False), and one swapped for a link meanwhile cannot redirect the deletes; a
// link inside Dir goes, never its target.
bool DeleteDirFiles(const std::string& Dir);
// Copies Src to Dst through a CopyBufSize buffer into a new file (TNewFile) that gets the
// date and attributes of Src and then takes Dst's place; a failed copy leaves Dst as it
// was. Raises EFOpenError "Cannot open file <Src>", EFCreateError "Cannot create file
// <full Dst>" (also for a read-only Dst, a special file and Src itself), EReadError
// "Stream read error" and EWriteError "Stream write error".
void CopyFileTo(const std::string& Src, const std::string& Dst);

// The earlier pages of an album file Path: the files of Path's folder that match
// base + "*" + extension. Nothing matches when the base name is empty.
bool PrefixedFilesExist(const std::string& Path);
// Deletes those files, only inside Path's folder (resolved and opened once); False when a
// delete failed.
bool DeletePrefixedFiles(const std::string& Path);

// True when one of the "|"-separated masks (not trimmed) finds a file.
bool AnyFileExists(const std::string& Masks);
