#include "PictureReaders.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Every picture asks for large blocks that the next one asks for again: the resampler's rows,
// libjpeg's buffers and, for a progressive JPEG, a coefficient buffer of the whole picture
// (tens of megabytes). glibc maps blocks that large afresh and unmaps them when freed, and
// trims the heap when its top is free, so that the system faults in and zeroes every page
// again for the next picture. Kept in the heap instead (no separate mappings, a high trim
// threshold), the next picture reuses the same pages. Set once for the whole process, before
// the first picture.
void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    static std::once_flag Once;
    std::call_once(Once, [] {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    });
#endif
}

struct TFd {
    int Fd;
    ~TFd() {
        if (Fd >= 0) {
            ::close(Fd);
        }
    }
};

} // namespace

// Only regular files are pictures. The open never waits (a FIFO or a device would block a
// plain open or read for ever); what it opened is then checked, so a name swapped for a FIFO
// in between cannot block either.
//
// The file is mapped, not read: the pages come straight from the page cache, and only those
// a reader touches are faulted in, so a file refused from its header costs a few pages
// whatever its size.
TPictureFile::TPictureFile(const std::string& FileName) {
    KeepFreedMemoryForReuse();
    const TFd Fd{::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    struct stat St{};
    if (Fd.Fd < 0 || ::fstat(Fd.Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
        throw EInvalidGraphic("Cannot open file " + FileName);
    }
    if (St.st_size == 0) {
        return;
    }
    if (void* P = ::mmap(nullptr, std::size_t(St.st_size), PROT_READ, MAP_PRIVATE, Fd.Fd, 0);
        P != MAP_FAILED) {
        FData = static_cast<const std::uint8_t*>(P);
        FSize = std::size_t(St.st_size);
        FMapped = true;
        return;
    }
    // A file system that cannot map: read it whole.
    try {
        FCopy.resize(std::size_t(St.st_size));
    } catch (const std::bad_alloc&) {
        throw EInvalidGraphic("Out of memory reading " + FileName);
    }
    std::size_t Got = 0;
    while (Got < FCopy.size()) {
        const ssize_t N = ::read(Fd.Fd, FCopy.data() + Got, FCopy.size() - Got);
        if (N < 0) {
            throw EInvalidGraphic("Cannot read file " + FileName);
        }
        if (N == 0) {
            break;
        }
        Got += std::size_t(N);
    }
    FCopy.resize(Got);
    FData = FCopy.data();
    FSize = FCopy.size();
}

TPictureFile::~TPictureFile() {
    if (FMapped) {
        ::munmap(const_cast<std::uint8_t*>(FData), FSize);
    }
}
