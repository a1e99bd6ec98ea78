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
// the box acts once, however the platform repeats it: once the box has closed, every
// key that reached it is swallowed, wherever it goes next, until it has been up for
// longer than the platform's key repeat interval
// (QStyleHints::keyboardInputInterval). So the repeats of a held key (flagged as
// such or plain press and release pairs) and a second stroke within that time reach
// neither the window below nor a box raised next; a stroke after it acts as usual.
int RunModal(QDialog& Box);

// Puts the keys rule of RunModal in place; calling it again does nothing.
// UseApplicationFilters (Form.h) calls it, in the order of ApplicationFilter.h.
void UseAnsweringKeys();
