// A folder that a run writes many files into, opened once: while the pin lives, every new
// file (NewFile.h), folder (CreateDir) and opened folder (OpenFolder.h) in that folder, and
// the folder itself, are reached relative to the one descriptor, so that the folder renamed,
// or swapped for a link to another one, cannot redirect them.
// The last step of the open never follows a link: a folder that is a symbolic link when
// the pin is made (or that is missing) takes no file at all while the pin lives.
#pragma once

#include <string>

class TPinnedFolder {
public:
    // Pins Folder (absolute, or relative to the current directory; a final "/" ignored).
    // Inside a pinned folder, it is opened relative to that pin.
    explicit TPinnedFolder(const std::string& Folder);
    ~TPinnedFolder();
    TPinnedFolder(const TPinnedFolder&) = delete;
    TPinnedFolder& operator=(const TPinnedFolder&) = delete;

    // True when the folder was opened.
    bool IsOpen() const { return FHandle >= 0; }

private:
    std::string FFolder; // as ExpandFileName gives it, with a final "/"
    int FHandle = -1;
};

// Opens Path (a file or a folder; a final "/" ignored) as open(2) does with Flags, but through
// the pins (compared by their expanded path, as text; the newest pin of a folder holds): a
// pinned Path opens its pinned folder, a Path whose folder part is pinned opens its
// last name relative to that pin (O_NOFOLLOW in Flags then applies to that name), any other
// Path is opened as it stands. -1 with errno set on failure (ENOENT where a pin could not open
// its folder).
int OpenUnderPins(const std::string& Path, int Flags);

// Creates the folder Path (a final "/" ignored), relative to the pin of its folder part where
// one holds; False when it could not be created, as mkdir(2) fails.
bool MakeFolderUnderPins(const std::string& Path);
