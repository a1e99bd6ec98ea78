#include "FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "DosDateTime.h"
#include "Exceptions.h"
#include "FileSystem.h"
#include "FolderCalls.h"
#include "PinnedFolder.h"

namespace {

int OpenHandle(const std::string& FileName, TFileStream::Mode OpenMode) {
    using Mode = TFileStream::Mode;
    if (FileName.empty()) {
        return -1;
    }
    const bool Writes = OpenMode != Mode::OpenRead;
    // Windows refuses to write to a read-only file, whoever asks.
    if (Writes && IsReadOnlyFile(FileName)) {
        return -1;
    }
    int Flags = O_CLOEXEC;
    switch (OpenMode) {
    case Mode::OpenRead:
        Flags |= O_RDONLY;
        break;
    case Mode::OpenWrite:
        Flags |= O_WRONLY;
        break;
    case Mode::OpenReadWrite:
        Flags |= O_RDWR;
        break;
    case Mode::Create:
        Flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    case Mode::CreateNew:
        Flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
    }
    if (!Writes) {
        const TPinnedPath P = PinnedPath(FileName);
        return P.Folder == -1 ? -1 : OpenRegularFile(P.Folder, P.Name);
    }
    const int Fd = OpenUnderPins(FileName, Flags);
    if (Fd < 0) {
        return -1;
    }
    // A folder opens for reading on Linux, never on Windows.
    struct stat St;
    if (fstat(Fd, &St) != 0 || S_ISDIR(St.st_mode)) {
        close(Fd);
        return -1;
    }
    return Fd;
}

// What one Transfer moved, and whether the system refused a step.
struct Moved {
    std::size_t Bytes = 0;
    bool Failed = false;
};

// Repeats Step (a read or write of the bytes from Done on) until Count bytes are moved,
// the end of the file, or an error; an interrupted call is repeated.
template <class Step> Moved Transfer(int Handle, std::size_t Count, Step DoStep) {
    Moved Outcome;
    while (Handle >= 0 && Outcome.Bytes < Count) {
        const ssize_t N = DoStep(Outcome.Bytes);
        if (N < 0 && errno == EINTR) {
            continue;
        }
        if (N <= 0) {
            Outcome.Failed = N < 0;
            break;
        }
        Outcome.Bytes += static_cast<std::size_t>(N);
    }
    return Outcome;
}

Moved ReadUpTo(int Handle, void* Buffer, std::size_t Count) {
    auto* Bytes = static_cast<char*>(Buffer);
    return Transfer(Handle, Count,
                    [&](std::size_t Done) { return read(Handle, Bytes + Done, Count - Done); });
}

} // namespace

TFileStream::TFileStream(const std::string& FileName, Mode OpenMode) : FFileName(FileName) {
    FHandle = OpenHandle(FileName, OpenMode);
    if (FHandle < 0) {
        if (OpenMode == Mode::Create || OpenMode == Mode::CreateNew) {
            throw EFCreateError(FileName);
        }
        throw EFOpenError(FileName);
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) {
        close(FHandle);
    }
}

TFileStream::TFileStream(TFileStream&& Other) noexcept
    : FFileName(std::move(Other.FFileName)), FHandle(std::exchange(Other.FHandle, -1)) {}

TFileStream& TFileStream::operator=(TFileStream&& Other) noexcept {
    if (this != &Other) {
        if (FHandle >= 0) {
            close(FHandle);
        }
        FFileName = std::move(Other.FFileName);
        FHandle = std::exchange(Other.FHandle, -1);
    }
    return *this;
}

std::size_t TFileStream::Read(void* Buffer, std::size_t Count) {
    return ReadUpTo(FHandle, Buffer, Count).Bytes;
}

std::size_t TFileStream::ReadSome(void* Buffer, std::size_t Count) {
    const Moved Outcome = ReadUpTo(FHandle, Buffer, Count);
    if (Outcome.Failed) {
        throw EReadError();
    }
    return Outcome.Bytes;
}

void TFileStream::ReadBuffer(void* Buffer, std::size_t Count) {
    if (Read(Buffer, Count) != Count) {
        throw EReadError();
    }
}

std::string TFileStream::ReadRest() {
    std::string Text;
    char Buffer[65536];
    for (;;) {
        const std::size_t N = Read(Buffer, sizeof Buffer);
        Text.append(Buffer, N);
        if (N < sizeof Buffer) {
            return Text;
        }
    }
}

std::size_t TFileStream::Write(const void* Buffer, std::size_t Count) {
    const auto* Bytes = static_cast<const char*>(Buffer);
    return Transfer(FHandle, Count,
                    [&](std::size_t Done) { return write(FHandle, Bytes + Done, Count - Done); })
        .Bytes;
}

void TFileStream::WriteBuffer(const void* Buffer, std::size_t Count) {
    if (Write(Buffer, Count) != Count) {
        throw EWriteError();
    }
}

void TFileStream::WriteText(std::string_view Text) {
    WriteBuffer(Text.data(), Text.size());
}

std::int64_t TFileStream::Size() const {
    struct stat St;
    if (FHandle < 0 || fstat(FHandle, &St) != 0) {
        return 0;
    }
    return static_cast<std::int64_t>(St.st_size);
}

std::int32_t TFileStream::Age() const {
    struct stat St;
    return FHandle >= 0 && fstat(FHandle, &St) == 0 ? UnixTimeToPacked(St.st_mtime) : -1;
}

std::uint32_t TFileStream::Permissions() const {
    struct stat St;
    return FHandle >= 0 && fstat(FHandle, &St) == 0 ? St.st_mode & 07777 : 0;
}

std::int64_t TFileStream::Seek(std::int64_t Position) {
    if (FHandle < 0) {
        return -1;
    }
    return static_cast<std::int64_t>(lseek(FHandle, static_cast<off_t>(Position), SEEK_SET));
}

void TFileStream::Flush() {
    if (FHandle >= 0 && fsync(FHandle) != 0 && errno != EINVAL && errno != EROFS) {
        throw EWriteError();
    }
}

void TFileStream::Close() {
    if (FHandle < 0) {
        return;
    }
    const int Handle = std::exchange(FHandle, -1);
    if (close(Handle) != 0 && errno != EINTR) {
        throw EWriteError();
    }
}
