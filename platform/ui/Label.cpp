#include "Label.h"

#include "QtText.h"

TLabel::TLabel(const std::string& Caption, QWidget* Parent) : QLabel(QStr(Caption), Parent) {
    // Status texts carry file names, which may hold "<"; never read them as markup.
    setTextFormat(Qt::PlainText);
}

void TLabel::SetText(const std::string& Text) {
    setText(QStr(Text));
}

std::string TLabel::Text() const {
    return StdStr(text());
}
