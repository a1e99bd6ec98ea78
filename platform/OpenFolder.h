// A folder opened once, and then listed, looked at and changed only relative to that
// descriptor (fstatat, unlinkat, openat), as coreutils and rsync do: a folder that is
// renamed, or swapped for a link, while it is in use cannot redirect what is done to it.
#pragma once

#include <string>
#include <vector>

class TOpenFolder {
public:
    // Opens Folder (a final "/" ignored; empty for the current directory) through the pins
    // (PinnedFolder.h). The folders above it are reached as its path says, but the last step
    // never follows a link: a Folder that is itself a symbolic link is not opened, and
    // IsLink() tells so.
    explicit TOpenFolder(const std::string& Folder);
    // A folder the user named, whose path may run through links (the user's choice): opened
    // in one step, a link at its end followed as well.
    static TOpenFolder Resolved(const std::string& Folder);
    ~TOpenFolder();
    TOpenFolder(TOpenFolder&& Other) noexcept;
    TOpenFolder& operator=(TOpenFolder&&) = delete;
    TOpenFolder(const TOpenFolder&) = delete;
    TOpenFolder& operator=(const TOpenFolder&) = delete;

    // True when the folder was opened; everything below is empty or False otherwise.
    bool IsOpen() const { return FHandle >= 0; }
    // True when the folder's own name was a symbolic link, which was not followed.
    bool IsLink() const { return FIsLink; }
    // A name that leads to this very folder (/proc/self/fd/N) for calls that take a path.
    std::string Path() const;
    // The names of its entries, "." and ".." left out, in the order the folder gives them.
    std::vector<std::string> Names() const;
    // True when Name is a folder as the directory search reports one (a link to a folder
    // too); False for anything else and for a missing entry.
    bool IsFolder(const std::string& Name) const;
    // Deletes the entry Name (DeleteEntry, FolderCalls.h).
    bool DeleteFile(const std::string& Name) const;
    // Creates Name as a new, empty file and closes it; False when anything of that name
    // exists already (O_EXCL: a link under that name is never followed) or the folder
    // takes no new file.
    bool CreateEmptyFile(const std::string& Name) const;

private:
    TOpenFolder() = default;
    void Open(const std::string& Folder, int Follow);

    int FHandle = -1;
    bool FIsLink = false;
};
