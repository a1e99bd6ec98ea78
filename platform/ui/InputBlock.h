// A window that takes no input for a while: a program about to close takes no new work.
#pragma once

class QWidget;

// While it lives, nothing the user does reaches Window or its controls: no mouse button,
// wheel, touch or key (mnemonics and shortcuts included), and its close box does nothing.
// Painting, timers, the program's own calls and its own close go on; other windows (a
// box over it, the help window) are not held. Needs the QApplication.
class TInputBlock {
public:
    explicit TInputBlock(QWidget& Window);
    ~TInputBlock();
    TInputBlock(const TInputBlock&) = delete;
    TInputBlock& operator=(const TInputBlock&) = delete;

private:
    QWidget* FWindow;
};

// Puts the rule in place; calling it again does nothing. UseApplicationFilters (Form.h)
// calls it, in the order of ApplicationFilter.h.
void UseInputBlocks();
