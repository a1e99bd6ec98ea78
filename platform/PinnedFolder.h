// A folder that a run writes many files into, opened once: while the pin lives, every new
// file (NewFile.h) whose folder is that folder is made relative to the one descriptor, so
// that the folder renamed, or swapped for a link to another one, cannot redirect them.
// The last step of the open never follows a link: a folder that is a symbolic link when
// the pin is made (or that is missing) takes no file at all while the pin lives.
#pragma once

#include <optional>
#include <string>

class TPinnedFolder {
public:
    // Pins Folder (absolute, or relative to the current directory; a final "/" ignored).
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

// For the folder part Folder of a file name: nullopt when no pin holds that folder; else
// a new descriptor of the pinned folder (O_PATH, for the caller to close), or -1 when the
// pin could not open it. Pins are compared by their expanded path, as text.
std::optional<int> PinnedFolderHandle(const std::string& Folder);
