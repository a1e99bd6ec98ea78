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
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    });
#endif
}

struct TFd {
    int Fd;
    ~TFd() {
        if (Fd >= 0)
            ::close(Fd);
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
TPictureFile::TPictureFile(const std::string& fileName) {
    KeepFreedMemoryForReuse();
    const TFd fd{::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    struct stat st {};
    if (fd.Fd < 0 || ::fstat(fd.Fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw EInvalidGraphic("Cannot open file " + fileName);
    if (st.st_size == 0)
        return;
    if (void* p = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd.Fd, 0);
        p != MAP_FAILED) {
        FData = static_cast<const std::uint8_t*>(p);
        FSize = std::size_t(st.st_size);
        FMapped = true;
        return;
    }
    // A file system that cannot map: read it whole.
    try {
        FCopy.resize(std::size_t(st.st_size));
    } catch (const std::bad_alloc&) {
        throw EInvalidGraphic("Out of memory reading " + fileName);
    }
    std::size_t got = 0;
    while (got < FCopy.size()) {
        const ssize_t n = ::read(fd.Fd, FCopy.data() + got, FCopy.size() - got);
        if (n < 0)
            throw EInvalidGraphic("Cannot read file " + fileName);
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    FCopy.resize(got);
    FData = FCopy.data();
    FSize = FCopy.size();
}

TPictureFile::~TPictureFile() {
    if (FMapped)
        ::munmap(const_cast<std::uint8_t*>(FData), FSize);
}
