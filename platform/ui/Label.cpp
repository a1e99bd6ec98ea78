#include "Label.h"

#include "Controls.h"

TLabel::TLabel(const std::string& Caption, QWidget* Parent) : QLabel(QStr(Caption), Parent) {}

void TLabel::SetText(const std::string& Text) {
    setText(QStr(Text));
}

std::string TLabel::Text() const {
    return StdStr(text());
}
