// What every fuzz target body shares: a broken property stops the process, so that the
// fuzzer records the input (and a replaying test fails).
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Stops with a message: the fuzzer records the input that got here.
[[noreturn]] inline void Fail(const char* What) {
    std::fprintf(stderr, "fuzz property broken: %s\n", What);
    std::abort();
}

inline void Check(bool Ok, const char* What) {
    if (!Ok) {
        Fail(What);
    }
}

} // namespace fuzz
