// A file written the one safe way: as a new file beside its final name, put in that
// name's place in one step (a rename) once it is complete. Every file either program
// writes goes through it, so that
// - nobody ever sees the file half written, and a failed save leaves the old one whole;
// - a symbolic link under the final name is replaced, never written through;
// - a FIFO, a device or a socket under the final name is never opened (nothing waits).
//
// The new content lives in a file without a name (O_TMPFILE) until Commit, which gives it
// a temporary name and renames that over the final one; where the file system has no
// such files, it is written under its temporary name from the start. A temporary name is
// "." + the final name + "." + process id + "-" + a number + ".tmp" (the final name cut
// when it is long), so that it never matches the picture masks or looks like a page of
// the album. A save that is killed can leave one behind: each save removes those of its
// own final name that processes no longer running left in the folder.
//
// Threads: both programs reach files from their one thread, the user-interface thread. The
// file modules of this layer (this one, NewFileTemporaries, PinnedFolder, FolderIndex,
// PathText's current directory name) keep process-wide state on that understanding, with no
// lock and nothing atomic; a second thread that reaches files would need one lock for them
// all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TNewFile {
public:
    // Starts the new content of FileName (a relative name resolves against the current
    // directory). The folder of FileName is opened once, its path followed as given (or
    // taken from its pin, PinnedFolder.h), and everything after happens relative to it. The file
    // starts with the owner (where the process may give it) and permission bits of the regular file
    // it will replace, or those of a new file. Raises EFCreateError with FileName as given when
    // FileName names a folder, a FIFO, a device or a socket, a read-only regular file (the
    // read-only emulation of FileSystem.h), or when its folder is missing or takes no new file.
    explicit TNewFile(const std::string& FileName);
    // Without a Commit the new content is dropped: FileName stays as it was, and no
    // temporary file remains.
    ~TNewFile();
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    // Appends Count bytes; raises EWriteError ("Stream write error") when they cannot all
    // be written (a full disk, a file size limit). The file is then never committed.
    void Write(const void* Buffer, std::size_t Count);
    void WriteText(std::string_view Text);
    // Gives the new file the permission bits Bits (07777); False when that fails.
    bool SetPermissions(std::uint32_t Bits);
    // Sets its modification time from a packed MS-DOS date-time in local time (after the
    // last Write); False when that fails or the value holds no valid date.
    bool SetDate(std::int32_t PackedTime);
    // Forces the written content to the disk; raises EWriteError when that fails.
    void Flush();
    // Puts the new file in FileName's place in one step. Raises EWriteError when the
    // content could not be completed (an earlier Write failed, or closing reports an
    // error) and EFCreateError (FileName as given) when the file cannot take the name; in
    // both cases FileName stays as it was and no temporary remains. Calling it again does
    // nothing.
    void Commit();

    // The name as given.
    const std::string& FileName() const { return FFileName; }

private:
    void Discard();

    std::string FFileName;
    std::string FName;      // the file-name part: the final name in the folder
    std::string FTemporary; // the temporary's name, once it has one
    int FFolder = -1;       // the folder of FileName
    int FHandle = -1;       // the new file
    bool FFailed = false;
    bool FCommitted = false;
};
