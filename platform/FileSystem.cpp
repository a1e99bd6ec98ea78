/*
 * Implements the file-system queries and changes on top of the pinned-folder calls: attributes
 * from stat, existence and type tests, folder creation, deletes relative to an opened folder,
 * packed file times and restoring the current directory. Most of the functions refuse an empty
 * path before asking the system.
 */
#include "FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "DosDateTime.h"
#include "FileAttr.h"
#include "FolderCalls.h"
#include "PinnedFolder.h"

std::int32_t AttrFromStat(const std::string& Name, const struct stat& St) {
    std::int32_t Attr = 0;
    // A folder gets only faDirectory (and possibly faHidden). Read-only applies to every other
    // entry, and archive only to regular files.
    if (S_ISDIR(St.st_mode)) {
        Attr |= faDirectory;
    } else {
        if ((St.st_mode & S_IWUSR) == 0) {
            Attr |= faReadOnly;
        }
        if (S_ISREG(St.st_mode)) {
            Attr |= faArchive;
        }
    }
    if (!Name.empty() && Name[0] == '.') {
        Attr |= faHidden;
    }
    return Attr;
}

bool StatEntry(int Folder, const std::string& Name, struct stat& St) {
    return fstatat(Folder, Name.c_str(), &St, 0) == 0 ||
           fstatat(Folder, Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) == 0;
}

bool StatEntry(const std::string& Path, struct stat& St) {
    return StatUnderPins(Path, St, true) || StatUnderPins(Path, St, false);
}

bool SetCurrentDir(const std::string& Dir) {
    return EnterFolder(Dir);
}

// Keeps the path, the name and an O_PATH handle of the current folder. With the handle the
// destructor can return there even after the folder was renamed.
TCurrentDirKeeper::TCurrentDirKeeper()
    : FSaved(GetCurrentDir()), FName(CurrentDirName()),
      FHandle(OpenAt(AT_FDCWD, ".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

TCurrentDirKeeper::~TCurrentDirKeeper() {
    // The handle is tried first. The saved path is used when the handle could not be opened or
    // fchdir fails.
    if (FHandle >= 0 && fchdir(FHandle) == 0) {
        SetCurrentDirName(FName);
    } else {
        SetCurrentDir(FSaved);
    }
    if (FHandle >= 0) {
        close(FHandle);
    }
}

bool DirectoryExists(const std::string& Path) {
    struct stat St;
    return !Path.empty() && StatUnderPins(Path, St, true) && S_ISDIR(St.st_mode);
}

bool CreateDir(const std::string& Path) {
    return !Path.empty() && MakeFolderUnderPins(Path);
}

std::int32_t FileGetAttr(const std::string& Path) {
    // The final slash is dropped so that "dir/" stats the folder, and ExtractFileName yields "dir"
    // for the hidden test.
    const std::string Name = WithoutFinalSlash(Path);
    struct stat St;
    if (Path.empty() || !StatEntry(Name, St)) {
        return -1;
    }
    return AttrFromStat(ExtractFileName(Name), St);
}

bool IsReadOnlyFile(const std::string& Path) {
    struct stat St;
    return !Path.empty() && StatUnderPins(Path, St, true) && S_ISREG(St.st_mode) &&
           (St.st_mode & S_IWUSR) == 0;
}

std::int32_t FileAge(const std::string& Path) {
    struct stat St;
    if (Path.empty() || !StatUnderPins(Path, St, true)) {
        return -1;
    }
    return UnixTimeToPacked(St.st_mtime);
}

bool PackedModificationTimes(std::int32_t PackedTime, struct timespec (&Times)[2]) {
    const std::time_t T = PackedToUnixTime(PackedTime);
    if (T == static_cast<std::time_t>(-1)) {
        return false;
    }
    // UTIME_OMIT leaves the access time untouched. The second slot sets the modification time in
    // whole seconds.
    Times[0].tv_sec = 0;
    Times[0].tv_nsec = UTIME_OMIT;
    Times[1].tv_sec = T;
    Times[1].tv_nsec = 0;
    return true;
}

bool DeleteFile(const std::string& Path) {
    const std::string Name = ExtractFileName(Path);
    if (Name.empty()) {
        return false;
    }
    const std::string Folder = ExtractFilePath(Path);
    // The folder is opened once and the name is deleted relative to it. A path without a folder
    // part uses the current directory.
    const int Fd =
        OpenUnderPins(Folder.empty() ? std::string(".") : Folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
    const bool Deleted = Fd >= 0 && DeleteEntry(Fd, Name);
    if (Fd >= 0) {
        close(Fd);
    }
    return Deleted;
}

bool IsSymbolicLink(const std::string& Path) {
    struct stat St;
    return !Path.empty() && StatUnderPins(Path, St, false) && S_ISLNK(St.st_mode);
}

bool SameFile(const std::string& A, const std::string& B) {
    struct stat SA{};
    struct stat SB{};
    // Equal device and inode mean the same file, whatever links or path spellings lead to it.
    return StatUnderPins(A, SA, true) && StatUnderPins(B, SB, true) && SA.st_dev == SB.st_dev &&
           SA.st_ino == SB.st_ino;
}

std::string ProgramFolder() {
    std::vector<char> Buffer(4096);
    for (;;) {
        const ssize_t N = readlink("/proc/self/exe", Buffer.data(), Buffer.size());
        if (N < 0) {
            return IncludeTrailingSlash(GetCurrentDir());
        }
        // readlink does not terminate its result and cuts it silently. A result that fills the
        // whole buffer may be cut, so the buffer doubles and the read repeats.
        if (static_cast<std::size_t>(N) < Buffer.size()) {
            return ExtractFilePath(std::string(Buffer.data(), static_cast<std::size_t>(N)));
        }
        Buffer.resize(Buffer.size() * 2);
    }
}
