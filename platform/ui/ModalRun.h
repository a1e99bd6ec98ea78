// How the boxes and modal forms of both programs run: over the window of the work they
// belong to, blocking that window alone, and taking the keys that answer them with them.
#pragma once

class QDialog;
class QWidget;

// The window that a box raised now belongs to: the modal window in front when there is
// one, else the active window unless that is a help window (or any other window that is
// no form), else the program's form that is shown. nullptr when no form is shown.
QWidget* WorkWindow();

// Runs Box until it closes and returns its result. An owned box blocks its owner's
// windows only, so that a help window stays usable while it waits. A key that answers
// the box ends there: the release of a key pressed in the box, and the repeats of a key
// held down, never reach the window below it once the box has closed.
int RunModal(QDialog& Box);
