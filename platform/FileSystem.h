// Files and folders: current directory, attributes, packed file times, deleting, the
// program's folder. Every path is reached through the pins (PinnedFolder.h).
//
// Windows read-only emulation: a regular file without the owner's write permission is
// "read-only" and our layer refuses, as Windows does, to open it for writing, truncate
// it (TFileStream), replace it (TNewFile) or delete it (DeleteFile, TOpenFolder). This holds for
// root too, who otherwise ignores permission bits. Folders carry no such emulation.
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

// GetCurrentDir and the path texts (IncludeTrailingSlash, ExtractFileName ...).
#include "PathText.h"

// Makes Dir the current directory (through the pins, PinnedFolder.h); False when it fails
// (also for an empty Dir).
bool SetCurrentDir(const std::string& Dir);

// Keeps the current directory and its name as they are now, and puts both back when it goes:
// the folder is held open, so that it is found again even when its name no longer leads to
// it (a folder removed while current has no name); its name is the fallback.
class TCurrentDirKeeper {
public:
    TCurrentDirKeeper();
    ~TCurrentDirKeeper();
    TCurrentDirKeeper(const TCurrentDirKeeper&) = delete;
    TCurrentDirKeeper& operator=(const TCurrentDirKeeper&) = delete;

private:
    std::string FSaved;
    std::string FName;
    int FHandle;
};

// True when Path names an existing folder.
bool DirectoryExists(const std::string& Path);
// Creates one folder (inside a pinned folder relative to its pin); False when it fails.
bool CreateDir(const std::string& Path);

// Attribute bits of the entry at Path, computed as FileSearch reports them; -1 when it
// does not exist.
std::int32_t FileGetAttr(const std::string& Path);
// True when Path is a regular file without the owner's write permission.
bool IsReadOnlyFile(const std::string& Path);

// Modification time of Path as a packed MS-DOS date-time in local time; -1 when the file
// does not exist.
std::int32_t FileAge(const std::string& Path);

// Deletes the file Path; False for a missing file, a folder or a read-only file. A
// symbolic link is deleted itself, never the file it leads to. The folder of Path is
// opened once, and the entry checked and deleted relative to it, so that the check and
// the delete always concern the same entry.
bool DeleteFile(const std::string& Path);
// True when Path itself (a final "/" ignored) is a symbolic link.
bool IsSymbolicLink(const std::string& Path);
// True when A and B are the same file (after links), both existing.
bool SameFile(const std::string& A, const std::string& B);

// The folder of the running executable (/proc/self/exe) with a final "/".
std::string ProgramFolder();
