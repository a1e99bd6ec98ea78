// Files and folders: current directory, attributes, packed file times, deleting, the
// program's folder.
//
// Windows read-only emulation: a regular file without the owner's write permission is
// "read-only" and our layer refuses, as Windows does, to open it for writing, truncate
// it (TFileStream), replace it (TNewFile), delete it (DeleteFile, TOpenFolder) or set
// its date (FileSetDate). This holds for root too, who otherwise ignores permission
// bits. Folders carry no such emulation.
#pragma once

#include <cstdint>
#include <string>

// Attribute bits as the directory search reports them.
inline constexpr std::int32_t faReadOnly = 0x01;  // no owner write permission
inline constexpr std::int32_t faHidden = 0x02;    // name begins with "."
inline constexpr std::int32_t faSysFile = 0x04;   // never set here
inline constexpr std::int32_t faVolumeID = 0x08;  // never set here
inline constexpr std::int32_t faDirectory = 0x10; // a folder
inline constexpr std::int32_t faArchive = 0x20;   // every regular file

// The process's current directory, absolute, without a final "/" (except "/" itself).
std::string GetCurrentDir();
// Makes Dir the current directory; False when it fails (also for an empty Dir).
bool SetCurrentDir(const std::string& Dir);

// Dir with a final "/" appended unless it already ends with one.
std::string IncludeTrailingSlash(const std::string& Dir);
// The text after the last "/" of Path.
std::string ExtractFileName(const std::string& Path);
// The text up to and including the last "/" of Path (empty when there is none).
std::string ExtractFilePath(const std::string& Path);
// Path made absolute against the current directory, with "." and ".." parts and doubled
// "/" removed (purely textual; links are not followed).
std::string ExpandFileName(const std::string& Path);

// True when Path names an existing folder.
bool DirectoryExists(const std::string& Path);
// Creates one folder (inside a pinned folder relative to its pin); False when it fails.
bool CreateDir(const std::string& Path);

// Attribute bits of the entry at Path, computed as FileSearch reports them; -1 when it
// does not exist.
std::int32_t FileGetAttr(const std::string& Path);
// Sets the read-only bit: with faReadOnly every write permission is removed, without it
// the owner's write permission is added. Other bits are ignored. False on failure.
bool FileSetAttr(const std::string& Path, std::int32_t Attr);
// True when Path is a regular file without the owner's write permission.
bool IsReadOnlyFile(const std::string& Path);

// Modification time of Path as a packed MS-DOS date-time in local time; -1 when the file
// does not exist.
std::int32_t FileAge(const std::string& Path);
// Sets the modification time of the file Path from a packed value (read as local time).
// False when the file is missing, read-only, or the value holds no valid date.
bool FileSetDate(const std::string& Path, std::int32_t PackedTime);

// Deletes the file Path; False for a missing file, a folder or a read-only file. A
// symbolic link is deleted itself, never the file it leads to. The folder of Path is
// resolved and opened once, and the entry checked and deleted relative to it, so that
// the check and the delete always concern the same entry.
bool DeleteFile(const std::string& Path);
// True when Path itself (a final "/" ignored) is a symbolic link.
bool IsSymbolicLink(const std::string& Path);

// The folder of the running executable (/proc/self/exe) with a final "/".
std::string ProgramFolder();
