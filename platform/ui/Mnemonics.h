// Keyboard mnemonics as the class library treats them: Alt and a letter presses the first
// control, in tab order, that carries that letter and that the user can see and use, also
// when several controls share the letter (Qt would only move the focus between them).
#pragma once

class QKeySequence;
class QWidget;

// Puts the rule in place for every form of the application; calling it again does nothing.
// Needs the QApplication.
void UseClassLibraryMnemonics();

// The control that Key (Alt and a letter) presses in Window: a button or a label with a
// buddy, enabled, visible, not wholly covered by a sibling in front of it and not outside
// the window's client area. nullptr when there is none.
QWidget* MnemonicTarget(QWidget* Window, const QKeySequence& Key);
