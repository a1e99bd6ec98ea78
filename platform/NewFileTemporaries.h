// Internal to TNewFile (NewFile.h): the temporary names of new files, and the removal of
// the temporaries that saves killed half-way left behind.
#pragma once

#include <string>

// The temporary name of a new file Name in this process: "." + Name (cut to at most
// 200 bytes, never inside a UTF-8 character) + "." + process id + "-" + Serial + ".tmp".
std::string TemporaryName(const std::string& Name, unsigned Serial);

// Removes from the folder Folder (a descriptor) the regular files that are temporaries of
// Name, in the form above or in the form "Name.<pid>-<n>.tmp" of earlier versions, whose
// process no longer runs. The folder is listed when this process has not looked at it
// before or someone else changed it since this process last did (its modification or
// change time moved); otherwise what the last listing found is used.
void RemoveStaleTemporaries(int Folder, const std::string& Name);

// Notes that this process has just changed Folder itself (a save's rename), so that the
// change alone does not make the next save list the folder again.
void NoteOwnChange(int Folder);
