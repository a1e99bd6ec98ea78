// The plain controls of the dialogs (with the text conversions of QtText.h).
#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <string>

#include "QtText.h"

class QAbstractButton;

// One line of text. MaxLength (0: none) limits only what the user can type: a longer
// text set by the program is kept whole, and typing can then shorten it but not add.
class TEdit : public QLineEdit {
public:
    explicit TEdit(int MaxLength = 0, QWidget* Parent = nullptr);
    std::string Text() const { return StdStr(text()); }
    void SetText(const std::string& Text) { setText(QStr(Text)); }
    int MaxLength() const { return FMaxLength; }

private:
    int FMaxLength;
    QString FLastText;
};

// A raised frame filling its rectangle, or a line showing only its bottom edge.
class TBevel : public QFrame {
public:
    enum TShape { bsFrame, bsBottomLine };
    explicit TBevel(TShape Shape, QWidget* Parent = nullptr);
};

// Binds a button's click to a handler. An exception that leaves the handler goes to the
// application's error box (TApplication::HandleException) and the program goes on.
void OnClick(QAbstractButton* Button, std::function<void()> Handler);
