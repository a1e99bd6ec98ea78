#include "NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "Exceptions.h"
#include "FileAttr.h"
#include "FolderCalls.h"
#include "NewFileTemporaries.h"
#include "PathText.h"
#include "PinnedFolder.h"

namespace {

constexpr int kNameAttempts = 100;

// One thread (NewFile.h).
unsigned Serial = 0;

int OpenFolder(const std::string& FileName) {
    // A folder that the run pinned is taken as it was when the pin was made.
    return OpenUnderPins(ExtractFilePath(FileName), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// What stands under the final name. Only a regular file that may be written, a symbolic
// link (replaced, not followed) or nothing may be there.
struct TExisting {
    bool Refused = false;
    std::optional<struct stat> Regular; // the status of a regular file there
};

TExisting Existing(int Folder, const std::string& Name) {
    TExisting Result;
    struct stat St;
    if (fstatat(Folder, Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(St.st_mode)) {
        return Result; // nothing there, or nothing to be known (the creation will tell)
    }
    // Windows refuses to replace a read-only file, whoever asks.
    Result.Refused = !S_ISREG(St.st_mode) || (St.st_mode & S_IWUSR) == 0;
    Result.Regular = St;
    return Result;
}

// Gives the new file Fd the owner and group of the file Old where this process may, else
// the group alone; False when neither (the file is then this process's, as a new one).
bool TakeOwner(int Fd, const struct stat& Old) {
    return fchown(Fd, Old.st_uid, Old.st_gid) == 0 ||
           fchown(Fd, static_cast<uid_t>(-1), Old.st_gid) == 0;
}

} // namespace

TNewFile::TNewFile(const std::string& FileName)
    : FFileName(FileName), FName(ExtractFileName(FileName)) {
    if (FName.empty() || FName == "." || FName == "..") {
        throw EFCreateError(FFileName);
    }
    FFolder = OpenFolder(FFileName);
    const TExisting Old = FFolder < 0 ? TExisting{true, std::nullopt} : Existing(FFolder, FName);
    if (Old.Refused) {
        Discard();
        throw EFCreateError(FFileName);
    }
    RemoveStaleTemporaries(FFolder, FName);
    // A file without a name, which nothing but this object can reach and which vanishes
    // with the process; where the file system has none, a temporary of its own.
    FHandle = OpenAt(FFolder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    for (int Attempt = 0; FHandle < 0 && Attempt < kNameAttempts; ++Attempt) {
        const std::string Temporary = TemporaryName(FName, Serial++);
        FHandle =
            OpenAt(FFolder, Temporary, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (FHandle >= 0) {
            FTemporary = Temporary;
        } else if (errno != EEXIST && errno != EINTR) {
            break;
        }
    }
    if (FHandle < 0) {
        Discard();
        throw EFCreateError(FFileName);
    }
    // The owner and permission bits of the file replaced, as rewriting it in place would
    // have kept them.
    if (Old.Regular) {
        TakeOwner(FHandle, *Old.Regular);
        fchmod(FHandle, Old.Regular->st_mode & 07777);
    }
}

TNewFile::~TNewFile() {
    Discard();
}

void TNewFile::Discard() {
    if (FHandle >= 0) {
        close(FHandle);
        FHandle = -1;
    }
    if (!FTemporary.empty()) {
        unlinkat(FFolder, FTemporary.c_str(), 0);
        FTemporary.clear();
        NoteOwnChange(FFolder);
    }
    if (FFolder >= 0) {
        close(FFolder);
        FFolder = -1;
    }
}

void TNewFile::Write(const void* Buffer, std::size_t Count) {
    const auto* Bytes = static_cast<const char*>(Buffer);
    std::size_t Done = 0;
    while (!FFailed && FHandle >= 0 && Done < Count) {
        const ssize_t N = write(FHandle, Bytes + Done, Count - Done);
        if (N < 0 && errno == EINTR) {
            continue;
        }
        if (N <= 0) {
            FFailed = true;
            break;
        }
        Done += static_cast<std::size_t>(N);
    }
    if (Done != Count) {
        FFailed = true;
        throw EWriteError();
    }
}

void TNewFile::WriteText(std::string_view Text) {
    Write(Text.data(), Text.size());
}

bool TNewFile::SetPermissions(std::uint32_t Bits) {
    return FHandle >= 0 && fchmod(FHandle, static_cast<mode_t>(Bits & 07777)) == 0;
}

bool TNewFile::SetDate(std::int32_t PackedTime) {
    struct timespec Times[2];
    return FHandle >= 0 && PackedModificationTimes(PackedTime, Times) &&
           futimens(FHandle, Times) == 0;
}

void TNewFile::Flush() {
    if (FHandle >= 0 && fsync(FHandle) != 0 && errno != EINVAL && errno != EROFS) {
        FFailed = true;
        throw EWriteError();
    }
}

void TNewFile::Commit() {
    if (FCommitted) {
        return;
    }
    if (FFailed || FHandle < 0) {
        Discard();
        throw EWriteError();
    }
    // The file without a name gets one, under which it is complete from the start.
    for (int Attempt = 0; FTemporary.empty() && Attempt < kNameAttempts; ++Attempt) {
        const std::string Temporary = TemporaryName(FName, Serial++);
        const std::string Self = "/proc/self/fd/" + std::to_string(FHandle);
        int Linked = linkat(AT_FDCWD, Self.c_str(), FFolder, Temporary.c_str(), AT_SYMLINK_FOLLOW);
        if (Linked != 0 && errno == ENOENT) {
            // No /proc: the descriptor itself, which takes the right to read any file.
            Linked = linkat(FHandle, "", FFolder, Temporary.c_str(), AT_EMPTY_PATH);
        }
        if (Linked == 0) {
            FTemporary = Temporary;
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (FTemporary.empty()) {
        Discard();
        throw EFCreateError(FFileName);
    }
    // A file system may report a failed write only when the file is closed.
    const int Handle = std::exchange(FHandle, -1);
    if (close(Handle) != 0 && errno != EINTR) {
        Discard();
        throw EWriteError();
    }
    if (renameat(FFolder, FTemporary.c_str(), FFolder, FName.c_str()) != 0) {
        Discard();
        throw EFCreateError(FFileName);
    }
    FTemporary.clear();
    FCommitted = true;
    NoteOwnChange(FFolder);
    Discard();
}
