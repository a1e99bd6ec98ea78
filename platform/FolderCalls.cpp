/*
 * Wraps the descriptor-based system calls the file modules share. OpenAt retries openat after
 * signal interruptions. ListFolder reopens "." through it so the directory stream owns a fresh
 * descriptor. OpenRegularFile checks the type of what it actually opened. DeleteEntry inspects the
 * entry itself, never a link's target, before unlinking it.
 */
#include "FolderCalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

// closedir also closes the descriptor fdopendir took over, so the copy opened in ListFolder goes
// when Dir does.
struct TDirCloser {
    void operator()(DIR* D) const { closedir(D); }
};

} // namespace

int OpenAt(int Folder, const std::string& Name, int Flags, mode_t Mode) {
    int Fd;
    do {
        Fd = openat(Folder, Name.c_str(), Flags, Mode);
    } while (Fd < 0 && errno == EINTR);
    return Fd;
}

std::optional<std::vector<std::string>> ListFolder(int Folder) {
    // Opening "." relative to Folder gives a new open description with its own read position, so
    // listing never moves Folder's position.
    const int Copy = OpenAt(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Copy < 0) {
        return std::nullopt;
    }
    const std::unique_ptr<DIR, TDirCloser> Dir(fdopendir(Copy));
    if (!Dir) {
        // fdopendir failed, so the descriptor was not taken over and must be closed here.
        close(Copy);
        return std::nullopt;
    }
    std::vector<std::string> Result;
    while (const dirent* Entry = readdir(Dir.get())) {
        const std::string Name = Entry->d_name;
        if (Name != "." && Name != "..") {
            Result.push_back(Name);
        }
    }
    return Result;
}

int OpenRegularFile(int Folder, const std::string& Name) {
    const int Fd = OpenAt(Folder, Name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0) {
        return -1;
    }
    struct stat St;
    // O_NONBLOCK is cleared only after the type check, so later reads on the regular file block as
    // usual; any failure closes the descriptor.
    if (fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode) ||
        fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(Fd);
        return -1;
    }
    return Fd;
}

bool DeleteEntry(int Folder, const std::string& Name) {
    struct stat St;
    // AT_FDCWD is itself negative, so it is let through while every other negative descriptor is
    // refused.
    if (Folder < 0 && Folder != AT_FDCWD) {
        return false;
    }
    // A name without "/" keeps the entry directly inside Folder; AT_SYMLINK_NOFOLLOW stats the
    // link itself, so a link to a folder or to a read-only file is still deleted.
    if (Name.empty() || Name == "." || Name == ".." || Name.find('/') != std::string::npos ||
        fstatat(Folder, Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(St.st_mode)) {
        return false;
    }
    // Windows refuses to delete a read-only file, whoever asks.
    if (S_ISREG(St.st_mode) && (St.st_mode & S_IWUSR) == 0) {
        return false;
    }
    return unlinkat(Folder, Name.c_str(), 0) == 0;
}
