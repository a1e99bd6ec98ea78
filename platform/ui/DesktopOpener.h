// The shell's "open" on a Linux desktop: the file goes to the desktop's default program
// for it, through the desktop's opener "xdg-open" (or Qt's desktop services where the
// opener is missing).
#pragma once

#include <functional>
#include <string>

// What the desktop answered to an open request: false when it reported that it could not
// open the file (no program for it, or the program failed to start).
using TOpenAnswer = std::function<void(bool Opened)>;

// Starts opening the local file Path with the desktop's default program and returns at
// once: the windows go on taking input while the desktop works. Answer runs once, from
// the event loop, when the opener has ended, however long that takes (some desktops run
// the browser until it is closed); it never runs after the application object is gone.
void OpenWithDesktop(const std::string& Path, TOpenAnswer Answer);
