// Folders held open for a run: while a pin lives, every path under its folder (the folder
// itself, its entries and whatever lies below them) is reached relative to the one descriptor
// by every file module of this layer: looked at, listed, read, made, written, deleted, and
// entered as the current directory. So the folder renamed, or swapped for a link to another
// one, or a folder above it renamed, cannot redirect anything done under its name.
//
// A path is matched to the pins by its text made absolute (ExpandFileName, against the
// current directory's name); a pin answers to the name it was made with and to the name the
// system gave its folder then (links resolved). The pin with the longest folder name that the
// path starts with holds it, and of equal ones the newest. A pin that could not open its folder
// takes nothing at all while it lives: what lies under it is missing (ENOENT).
#pragma once

#include <sys/stat.h>

#include <string>

class TPinnedFolder {
public:
    // What the last step of the open does with a symbolic link.
    enum class TLastStep {
        NoFollow, // a link is not opened (IsLink tells): a folder the run makes itself
        Follow,   // a link is followed: the folder the user named, links as the user chose
    };

    // Pins Folder (absolute, or relative to the current directory; a final "/" ignored). The
    // folders above it are reached as the path says at this moment; inside a pinned folder,
    // relative to that pin.
    explicit TPinnedFolder(const std::string& Folder, TLastStep LastStep = TLastStep::NoFollow);
    ~TPinnedFolder();
    TPinnedFolder(const TPinnedFolder&) = delete;
    TPinnedFolder& operator=(const TPinnedFolder&) = delete;

    // True when the folder was opened.
    bool IsOpen() const { return FHandle >= 0; }
    // True when it was not opened because its own name was a symbolic link (NoFollow).
    bool IsLink() const { return FIsLink; }
    // The name it is held under: Folder made absolute, without a final "/".
    const std::string& Name() const { return FFolder; }

private:
    std::string FFolder;
    int FHandle = -1;
    bool FIsLink = false;
};

// Where Path (a final "/" ignored) lands under the pins.
struct TPinnedPath {
    // The descriptor of the pin that holds Path; AT_FDCWD when none does (Name is then Path as
    // given); -1 when the pin that holds it could not open its folder.
    int Folder;
    // Relative to Folder: "." for the pinned folder itself.
    std::string Name;
    // Path made absolute, from the pin's name for its folder as the system gave it when the
    // pin was made (links resolved): the name a held folder is known by.
    std::string Held;
};
TPinnedPath PinnedPath(const std::string& Path);

// open(2) of Path with Flags through the pins (O_NOFOLLOW applies to its last name); -1 with
// errno set on failure (ENOENT where a pin could not open its folder).
int OpenUnderPins(const std::string& Path, int Flags);
// Creates the folder Path through the pins; False when mkdir(2) fails.
bool MakeFolderUnderPins(const std::string& Path);
// The status of Path through the pins, of what a link leads to when FollowLink; False when
// there is none.
bool StatUnderPins(const std::string& Path, struct stat& St, bool FollowLink);
// Makes Dir the current directory through the pins: a held Dir is entered by its descriptor,
// and its held name (TPinnedPath::Held) is the current directory's name (GetCurrentDir) for
// as long as a pin holds it. False when it fails (also for an empty Dir).
bool EnterFolder(const std::string& Dir);
