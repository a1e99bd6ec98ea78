// The system calls on descriptors that the file modules share, each rule said once: the
// listing of a folder, the open of a regular file that never waits, the delete of one entry.
// Ground floor with PathText.h: it includes no other file module.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// openat(2), repeated when a signal interrupts it; -1 with errno set on failure.
int OpenAt(int Folder, const std::string& Name, int Flags, mode_t Mode = 0);

// The names of the entries of the open folder Folder (any descriptor of it, O_PATH too), "."
// and ".." left out, in the order the folder gives them: a listing of its own from the start,
// since the descriptor's position is shared. No answer when it cannot be read.
std::optional<std::vector<std::string>> ListFolder(int Folder);

// Opens Name relative to Folder (AT_FDCWD: the current directory) for reading, only when it is
// a regular file (or a link to one): a named pipe would wait for a writer, a device might
// never end, so the open itself does not wait, and the check is made on what was opened, not
// on the name. The descriptor reads blocking as usual; -1 when it cannot be opened or is no
// regular file.
int OpenRegularFile(int Folder, const std::string& Name);

// Deletes the entry Name (no "/") of the open folder Folder with the rules of DeleteFile
// (FileSystem.h): a folder, a missing entry and a read-only regular file give False; a
// symbolic link goes itself, never what it leads to.
bool DeleteEntry(int Folder, const std::string& Name);
