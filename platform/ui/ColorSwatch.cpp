/*
 * Shows a colour value as the background of a read-only edit that takes no focus and keeps itself
 * disabled; each colour change goes through Paint, which writes the colour into all three palette
 * groups so it looks the same whatever state Qt draws.
 */
#include "ColorSwatch.h"

#include <QEvent>

TColorSwatch::TColorSwatch(QWidget* Parent) : QLineEdit(Parent) {
    setReadOnly(true);
    setEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    resize(25, 21);
    Paint();
}

void TColorSwatch::SetColor(std::int32_t Value) {
    FColor = Value;
    Paint();
}

QColor TColorSwatch::ToQColor(std::int32_t Value) {
    const auto V = static_cast<std::uint32_t>(Value);
    // Example: 0x00336699 paints red 0x99, green 0x66 and blue 0x33; the upper byte is never
    // painted.
    return QColor(V & 0xFF, (V >> 8) & 0xFF, (V >> 16) & 0xFF);
}

std::int32_t TColorSwatch::FromQColor(const QColor& Value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Value.red()) |
                                     (static_cast<std::uint32_t>(Value.green()) << 8) |
                                     (static_cast<std::uint32_t>(Value.blue()) << 16));
}

void TColorSwatch::changeEvent(QEvent* Event) {
    QLineEdit::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange && isEnabled()) {
        // Disabling again after the base class has seen the change undoes any enable from outside.
        setEnabled(false);
    }
}

void TColorSwatch::Paint() {
    QPalette P = palette();
    const QColor C = ToQColor(FColor);
    for (auto Group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        P.setColor(Group, QPalette::Base, C);
    }
    setPalette(P);
    setAutoFillBackground(true);
    update();
}
