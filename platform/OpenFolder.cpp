/*
 * Opens a folder as a descriptor through the pins, then lists it, checks entries, deletes and
 * creates files relative to that descriptor. The constructor passes O_NOFOLLOW, so a link as the
 * last step is refused; Resolved passes no such flag. Every method first checks IsOpen, so a
 * folder that failed to open yields empty or false results.
 */
#include "OpenFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "FolderCalls.h"
#include "PathText.h"
#include "PinnedFolder.h"

TOpenFolder::TOpenFolder(const std::string& Folder) {
    Open(Folder, O_NOFOLLOW);
}

TOpenFolder TOpenFolder::Resolved(const std::string& Folder) {
    TOpenFolder Result;
    Result.Open(Folder, 0);
    return Result;
}

void TOpenFolder::Open(const std::string& Folder, int Follow) {
    const std::string Name = WithoutFinalSlash(Folder);
    FHandle = OpenUnderPins(Name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | Follow);
    struct stat St;
    // FIsLink is set only after a failed no-follow open; a successful open, or any open from
    // Resolved, leaves it false.
    FIsLink = FHandle < 0 && Follow == O_NOFOLLOW && StatUnderPins(Name, St, false) &&
              S_ISLNK(St.st_mode);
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
    return IsOpen() ? ListFolder(FHandle).value_or(std::vector<std::string>())
                    : std::vector<std::string>();
}

bool TOpenFolder::IsFolder(const std::string& Name) const {
    struct stat St;
    return IsOpen() && !Name.empty() && fstatat(FHandle, Name.c_str(), &St, 0) == 0 &&
           S_ISDIR(St.st_mode);
}

bool TOpenFolder::DeleteFile(const std::string& Name) const {
    return IsOpen() && DeleteEntry(FHandle, Name);
}

bool TOpenFolder::CreateEmptyFile(const std::string& Name) const {
    // A name containing "/" is refused, so the file is always created directly in this folder.
    if (!IsOpen() || Name.empty() || Name.find('/') != std::string::npos) {
        return false;
    }
    const int Fd = OpenAt(FHandle, Name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Fd < 0) {
        return false;
    }
    close(Fd);
    return true;
}
