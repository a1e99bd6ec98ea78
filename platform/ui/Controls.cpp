/*
 * Gives three plain controls their behaviour: an edit that takes back over-long typing by
 * restoring the last text it held, a bevel drawn as a raised panel or a sunken line that lets
 * mouse clicks through, and a click binding that runs its handler through Guarded.
 */
#include "Controls.h"

#include "Application.h"

#include <QAbstractButton>

#include <algorithm>

TEdit::TEdit(int MaxLength, QWidget* Parent) : QLineEdit(Parent), FMaxLength(MaxLength) {
    // Typing that makes the text longer than the limit (or than a longer text the program
    // set) is taken back at once.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (FMaxLength > 0 && Text.size() > std::max<qsizetype>(FMaxLength, FLastText.size())) {
            // Puts the cursor back where it stood before the rejected characters. With limit 5 and
            // last text "abcde", typing X after "abc" gives "abcXde" with the cursor at 4, so the
            // cursor returns to 4 - (6 - 5) = 3.
            const int Cursor = cursorPosition() - static_cast<int>(Text.size() - FLastText.size());
            setText(FLastText);
            setCursorPosition(std::max(Cursor, 0));
        }
    });
    connect(this, &QLineEdit::textChanged, this, [this] { FLastText = text(); });
}

TBevel::TBevel(TShape Shape, QWidget* Parent) : QFrame(Parent) {
    if (Shape == bsFrame) {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
    } else {
        setFrameShape(QFrame::HLine);
        setFrameShadow(QFrame::Sunken);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OnClick(QAbstractButton* Button, std::function<void()> Handler) {
    QObject::connect(Button, &QAbstractButton::clicked, Button,
                     [Handler = std::move(Handler)] { Guarded(Handler); });
}
