// Keyboard mnemonics as the class library treats them: Alt and a letter presses the first
// control, in tab order, that carries that letter and that the user can see and use, also
// when several controls share the letter (Qt would only move the focus between them). An
// Alt and a letter that no such control holds does nothing: the focused control never
// gets the letter.
#pragma once

class QKeySequence;
class QWidget;

// Puts the rule in place for every form of the application; calling it again does nothing.
// UseApplicationFilters (Form.h) calls it, in the order of ApplicationFilter.h.
void UseClassLibraryMnemonics();

// The control that Key (Alt and a letter) presses in Window: a button or a label with a
// buddy, enabled and seen by the user (SeenControls.h). nullptr when there is none.
QWidget* MnemonicTarget(QWidget* Window, const QKeySequence& Key);
