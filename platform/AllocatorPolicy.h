// How the programs use the allocator around their pictures. Every picture asks for large
// blocks that the next one asks for again (the resampler's rows, the decoders' buffers and,
// for a progressive JPEG, a coefficient buffer of the whole picture); kept in the heap, the
// next picture reuses their pages instead of having them faulted in and zeroed again. That
// memory goes back to the system when no picture follows soon: velaro at the end of a run,
// Tessivo when it has been at rest for a moment.
#pragma once

#include <cstdint>

// Makes the allocator keep freed blocks, however large, for reuse. Called when a program
// starts its picture work; later calls change nothing.
void KeepFreedMemoryForReuse();
// Gives the freed memory that the allocator keeps back to the system.
void ReturnFreedMemory();
// How often ReturnFreedMemory has run in this process.
std::uint64_t FreedMemoryReturns();
