// The shell's "open" on a Linux desktop: the file goes to the desktop's default program
// for it, through the desktop's opener "xdg-open" (or Qt's desktop services where the
// opener is missing).
#pragma once

#include <string>

// Opens the local file Path with the desktop's default program. False when the desktop
// reports within ReportWaitMs that it could not (no program for the file, or the program
// failed to start); an opener still busy after that time counts as having opened it (some
// desktops run the browser until it is closed). The window is repainted meanwhile, but
// takes no input.
bool OpenWithDesktop(const std::string& Path, int ReportWaitMs = 6000);
