// How long a test waits for something that should come (a program's end, a window's
// activation, a focus that moves, an answer) before it calls it a hang and fails. It is there
// to catch hangs only: no slow or loaded machine comes near it, and the sanitizer build gets a
// longer one (tests/CMakeLists.txt sets LV_HANG_SECONDS).
#pragma once

#include <chrono>

inline constexpr std::chrono::seconds kHangLimit{LV_HANG_SECONDS};

// The same in milliseconds, as Qt Test's waits take it (QTRY_*_WITH_TIMEOUT, qWaitFor,
// qWaitForWindowActive, QProcess::waitForFinished).
inline constexpr int kHangLimitMs = LV_HANG_SECONDS * 1000;
