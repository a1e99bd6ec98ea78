#include "Controls.h"

#include "Application.h"

#include <QAbstractButton>

TEdit::TEdit(int MaxLength, QWidget* Parent) : QLineEdit(Parent) {
    if (MaxLength > 0)
        setMaxLength(MaxLength);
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
