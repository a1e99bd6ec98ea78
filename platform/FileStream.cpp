#include "FileStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "DosDateTime.h"
#include "Exceptions.h"
#include "FolderCalls.h"
#include "PinnedFolder.h"

namespace {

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

TFileStream::TFileStream(const std::string& FileName) : FFileName(FileName) {
    const TPinnedPath Path = PinnedPath(FileName);
    FHandle = FileName.empty() || Path.Folder == -1 ? -1 : OpenRegularFile(Path.Folder, Path.Name);
    if (FHandle < 0) {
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
    // In one piece as large as what is left of the file, rather than in a string that grows
    // (and is copied again) as the reads come in; what a writer adds meanwhile comes after.
    const off_t Here = lseek(FHandle, 0, SEEK_CUR);
    const std::int64_t Left = Size() - std::max<std::int64_t>(Here, 0);
    std::string Text(std::size_t(std::max<std::int64_t>(Left, 0)), '\0');
    Text.resize(Read(Text.data(), Text.size()));
    if (Text.size() < std::size_t(std::max<std::int64_t>(Left, 0))) {
        return Text;
    }
    char Buffer[65536];
    for (;;) {
        const std::size_t N = Read(Buffer, sizeof Buffer);
        Text.append(Buffer, N);
        if (N < sizeof Buffer) {
            return Text;
        }
    }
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

void TFileStream::Close() {
    if (FHandle < 0) {
        return;
    }
    const int Handle = std::exchange(FHandle, -1);
    if (close(Handle) != 0 && errno != EINTR) {
        throw EReadError();
    }
}
