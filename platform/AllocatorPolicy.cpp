#include "AllocatorPolicy.h"

#include <atomic>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::atomic<std::uint64_t> Returns{0};

} // namespace

// glibc maps large blocks afresh and unmaps them when freed, and trims the heap whenever its
// top is free: no separate mappings and a high trim threshold keep the pages in the heap.
void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    static std::once_flag Once;
    std::call_once(Once, [] {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    });
#endif
}

// malloc_trim also gives back the free pages inside the heap, not only those at its top.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    Returns.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t FreedMemoryReturns() {
    return Returns.load(std::memory_order_relaxed);
}
