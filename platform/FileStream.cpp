#include "FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "Exceptions.h"
#include "FileSystem.h"

namespace {

int OpenHandle(const std::string& fileName, TFileStream::Mode mode) {
    using Mode = TFileStream::Mode;
    if (fileName.empty()) {
        return -1;
    }
    const bool writes = mode != Mode::OpenRead;
    // Windows refuses to write to a read-only file, whoever asks.
    if (writes && IsReadOnlyFile(fileName)) {
        return -1;
    }
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::OpenRead:
        flags |= O_RDONLY;
        break;
    case Mode::OpenWrite:
        flags |= O_WRONLY;
        break;
    case Mode::OpenReadWrite:
        flags |= O_RDWR;
        break;
    case Mode::Create:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    case Mode::CreateNew:
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
    }
    // Reading takes regular files only: a named pipe would wait for a writer, a device
    // might never end. The open itself must not wait either, so it does not block, and
    // the check is made on what was opened, not on the name.
    if (!writes) {
        flags |= O_NONBLOCK;
    }
    int fd;
    do {
        fd = open(fileName.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    // A folder opens for reading on Linux, never on Windows.
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (!writes && !S_ISREG(st.st_mode)) ||
        (!writes && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// What one Transfer moved, and whether the system refused a step.
struct Moved {
    std::size_t Bytes = 0;
    bool Failed = false;
};

// Repeats Step (a read or write of the bytes from Done on) until Count bytes are moved,
// the end of the file, or an error; an interrupted call is repeated.
template <class Step> Moved Transfer(int handle, std::size_t count, Step step) {
    Moved moved;
    while (handle >= 0 && moved.Bytes < count) {
        const ssize_t n = step(moved.Bytes);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            moved.Failed = n < 0;
            break;
        }
        moved.Bytes += static_cast<std::size_t>(n);
    }
    return moved;
}

Moved ReadUpTo(int handle, void* buffer, std::size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    return Transfer(handle, count,
                    [&](std::size_t done) { return read(handle, bytes + done, count - done); });
}

} // namespace

TFileStream::TFileStream(const std::string& fileName, Mode mode) : FFileName(fileName) {
    FHandle = OpenHandle(fileName, mode);
    if (FHandle < 0) {
        if (mode == Mode::Create || mode == Mode::CreateNew) {
            throw EFCreateError(fileName);
        }
        throw EFOpenError(fileName);
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) {
        close(FHandle);
    }
}

TFileStream::TFileStream(TFileStream&& other) noexcept
    : FFileName(std::move(other.FFileName)), FHandle(std::exchange(other.FHandle, -1)) {}

TFileStream& TFileStream::operator=(TFileStream&& other) noexcept {
    if (this != &other) {
        if (FHandle >= 0) {
            close(FHandle);
        }
        FFileName = std::move(other.FFileName);
        FHandle = std::exchange(other.FHandle, -1);
    }
    return *this;
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    return ReadUpTo(FHandle, buffer, count).Bytes;
}

std::size_t TFileStream::ReadSome(void* buffer, std::size_t count) {
    const Moved moved = ReadUpTo(FHandle, buffer, count);
    if (moved.Failed) {
        throw EReadError();
    }
    return moved.Bytes;
}

void TFileStream::ReadBuffer(void* buffer, std::size_t count) {
    if (Read(buffer, count) != count) {
        throw EReadError();
    }
}

std::string TFileStream::ReadRest() {
    std::string text;
    char buffer[65536];
    for (;;) {
        const std::size_t n = Read(buffer, sizeof buffer);
        text.append(buffer, n);
        if (n < sizeof buffer) {
            return text;
        }
    }
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    return Transfer(FHandle, count,
                    [&](std::size_t done) { return write(FHandle, bytes + done, count - done); })
        .Bytes;
}

void TFileStream::WriteBuffer(const void* buffer, std::size_t count) {
    if (Write(buffer, count) != count) {
        throw EWriteError();
    }
}

void TFileStream::WriteText(std::string_view text) {
    WriteBuffer(text.data(), text.size());
}

std::int64_t TFileStream::Size() const {
    struct stat st;
    if (FHandle < 0 || fstat(FHandle, &st) != 0) {
        return 0;
    }
    return static_cast<std::int64_t>(st.st_size);
}

std::int64_t TFileStream::Seek(std::int64_t position) {
    if (FHandle < 0) {
        return -1;
    }
    return static_cast<std::int64_t>(lseek(FHandle, static_cast<off_t>(position), SEEK_SET));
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
    const int handle = std::exchange(FHandle, -1);
    if (close(handle) != 0 && errno != EINTR) {
        throw EWriteError();
    }
}
