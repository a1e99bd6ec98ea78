#include "PictureReaders.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

// Mapping instead of reading spares a fresh buffer per picture: the pages come straight from
// the page cache.
TPictureFile::TPictureFile(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EInvalidGraphic("Cannot open file " + fileName);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* p =
            ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (p != MAP_FAILED) {
            FData = static_cast<const std::uint8_t*>(p);
            FSize = std::size_t(st.st_size);
            FMapped = true;
            ::close(fd);
            return;
        }
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw EInvalidGraphic("Cannot open file " + fileName);
    }
    try {
        std::uint8_t buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                ::close(fd);
                throw EInvalidGraphic("Cannot read file " + fileName);
            }
            if (n == 0)
                break;
            FCopy.insert(FCopy.end(), buffer, buffer + n);
        }
    } catch (const std::bad_alloc&) {
        ::close(fd);
        throw EInvalidGraphic("Out of memory reading " + fileName);
    }
    ::close(fd);
    FData = FCopy.data();
    FSize = FCopy.size();
}

TPictureFile::~TPictureFile() {
    if (FMapped)
        ::munmap(const_cast<std::uint8_t*>(FData), FSize);
}
