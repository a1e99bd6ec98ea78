/*
 * Implements the byte sources and the buffered stream over them. The memory source copies from a
 * caller-owned block, and the file source opens a regular file through a pinned folder and reads
 * it with positioned reads. Each bounds check is against the size recorded when the source was
 * made. TSourceStream pulls its source forward one buffer at a time, and Skip moves it on without
 * reading.
 */
#include "ByteSource.h"

#include "FolderCalls.h"
#include "ImagingErrors.h"
#include "PinnedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

TMemorySource::TMemorySource(const void* Data, std::size_t Size)
    : FData(static_cast<const std::uint8_t*>(Data)), FSize(Size) {}

bool TMemorySource::Read(std::uint64_t Offset, void* Buffer, std::size_t Count) noexcept {
    // Written so Offset + Count is never formed and cannot overflow: with FSize 100, Offset 90 and
    // Count 20, 20 > 10 refuses the read.
    if (Offset > FSize || Count > FSize - Offset) {
        return false;
    }
    // An empty read touches neither Buffer nor FData, so either may then be null.
    if (Count > 0) {
        std::memcpy(Buffer, FData + Offset, Count);
    }
    return true;
}

// Only regular files are pictures, opened without waiting (OpenRegularFile), through the
// pins: a picture of a held folder is read from that folder.
TFileSource::TFileSource(const std::string& FileName) {
    const TPinnedPath Path = PinnedPath(FileName);
    FFd = Path.Folder == -1 ? -1 : OpenRegularFile(Path.Folder, Path.Name);
    struct stat St{};
    // A throwing constructor runs no destructor, so a descriptor whose fstat failed is closed
    // here.
    if (FFd < 0 || ::fstat(FFd, &St) != 0) {
        if (FFd >= 0) {
            ::close(FFd);
        }
        throw EInvalidGraphic("Cannot open file " + FileName);
    }
    // Size and modification time are fixed at open: Read bounds against FSize, and Unchanged
    // compares all three fields.
    FSize = std::uint64_t(St.st_size);
    FModifiedSeconds = St.st_mtim.tv_sec;
    FModifiedNanoseconds = St.st_mtim.tv_nsec;
}

TFileSource::~TFileSource() {
    ::close(FFd);
}

bool TFileSource::Read(std::uint64_t Offset, void* Buffer, std::size_t Count) noexcept {
    if (Offset > FSize || Count > FSize - Offset) {
        return false;
    }
    auto* Out = static_cast<std::uint8_t*>(Buffer);
    while (Count > 0) {
        // pread leaves the file offset alone and may return fewer bytes than asked, so the loop
        // keeps reading until Count is met.
        const ssize_t Got = ::pread(FFd, Out, Count, off_t(Offset));
        // A read interrupted by a signal is retried rather than failed.
        if (Got < 0 && errno == EINTR) {
            continue;
        }
        if (Got <= 0) {
            return false; // a read error, or the file ends early: it was cut short
        }
        Out += Got;
        Offset += std::uint64_t(Got);
        Count -= std::size_t(Got);
    }
    return true;
}

bool TFileSource::Unchanged() const noexcept {
    struct stat St{};
    return ::fstat(FFd, &St) == 0 && std::uint64_t(St.st_size) == FSize &&
           St.st_mtim.tv_sec == FModifiedSeconds && St.st_mtim.tv_nsec == FModifiedNanoseconds;
}

bool TSourceStream::Fill() noexcept {
    // Takes at most one buffer, and 0 at the end of the source, where an empty Read succeeds and
    // Count() becomes 0.
    const std::size_t Count = std::size_t(std::min<std::uint64_t>(kBufferSize, Left()));
    // Cleared first, so a failed read leaves no stale bytes reported by Count().
    FCount = 0;
    if (!FSource.Read(FPosition, FBuffer, Count)) {
        return false;
    }
    FCount = Count;
    FPosition += Count;
    return true;
}

void TSourceStream::Skip(std::uint64_t Count) noexcept {
    // Clamped so Position() never passes Size() and Left() never wraps below zero.
    FPosition += std::min(Count, Left());
}
