#include "OpenFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

#include "PinnedFolder.h"

namespace {

struct DirCloser {
    void operator()(DIR* D) const { closedir(D); }
};

bool IsReadOnlyRegular(const struct stat& St) {
    return S_ISREG(St.st_mode) && (St.st_mode & S_IWUSR) == 0;
}

} // namespace

TOpenFolder::TOpenFolder(const std::string& Folder) {
    Open(Folder);
}

TOpenFolder TOpenFolder::Resolved(const std::string& Folder) {
    TOpenFolder Result;
    const std::unique_ptr<char, decltype(&std::free)> Real(
        realpath(Folder.empty() ? "." : Folder.c_str(), nullptr), &std::free);
    if (Real) {
        Result.Open(Real.get());
    }
    return Result;
}

void TOpenFolder::Open(const std::string& Folder) {
    std::string Name = Folder.empty() ? std::string(".") : Folder;
    // "link/" would name the folder the link leads to.
    while (Name.size() > 1 && Name.back() == '/') {
        Name.pop_back();
    }
    // Inside a folder that the run pinned, relative to that pin.
    FHandle = OpenUnderPins(Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (FHandle < 0) {
        struct stat St;
        FIsLink = lstat(Name.c_str(), &St) == 0 && S_ISLNK(St.st_mode);
    }
}

TOpenFolder::~TOpenFolder() {
    if (FHandle >= 0) {
        close(FHandle);
    }
}

TOpenFolder::TOpenFolder(TOpenFolder&& Other) noexcept
    : FHandle(std::exchange(Other.FHandle, -1)), FIsLink(Other.FIsLink) {}

std::string TOpenFolder::Path() const {
    return IsOpen() ? "/proc/self/fd/" + std::to_string(FHandle) : std::string();
}

std::vector<std::string> TOpenFolder::Names() const {
    std::vector<std::string> Result;
    if (!IsOpen()) {
        return Result;
    }
    // A listing of its own, from the start: the descriptor's position is shared.
    const int Copy = openat(FHandle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Copy < 0) {
        return Result;
    }
    const std::unique_ptr<DIR, DirCloser> Dir(fdopendir(Copy));
    if (!Dir) {
        close(Copy);
        return Result;
    }
    while (const dirent* Entry = readdir(Dir.get())) {
        const std::string Name = Entry->d_name;
        if (Name != "." && Name != "..") {
            Result.push_back(Name);
        }
    }
    return Result;
}

bool TOpenFolder::IsFolder(const std::string& Name) const {
    struct stat St;
    return IsOpen() && !Name.empty() && fstatat(FHandle, Name.c_str(), &St, 0) == 0 &&
           S_ISDIR(St.st_mode);
}

bool TOpenFolder::DeleteFile(const std::string& Name) const {
    struct stat St;
    if (!IsOpen() || Name.empty() || Name.find('/') != std::string::npos ||
        fstatat(FHandle, Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(St.st_mode) ||
        IsReadOnlyRegular(St)) {
        return false;
    }
    return unlinkat(FHandle, Name.c_str(), 0) == 0;
}

bool TOpenFolder::CreateEmptyFile(const std::string& Name) const {
    if (!IsOpen() || Name.empty() || Name.find('/') != std::string::npos) {
        return false;
    }
    int Fd;
    do {
        Fd =
            openat(FHandle, Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (Fd < 0 && errno == EINTR);
    if (Fd < 0) {
        return false;
    }
    close(Fd);
    return true;
}
