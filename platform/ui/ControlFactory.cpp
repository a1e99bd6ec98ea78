/*
 * Each function creates one dialog control as a child of Parent and places it at the given pixel
 * rectangle; when Parent is not null, Qt's parent-child ownership deletes the control with it, so
 * callers keep only a plain pointer.
 */
#include "ControlFactory.h"

#include "CheckBox.h"
#include "ColorSwatch.h"
#include "Controls.h"
#include "SpinEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// A label taller than this is treated as holding more than one line.
constexpr int kOneLineHeight = 17;

} // namespace

QLabel* MakeLabel(QWidget* Parent, const std::string& Caption, int Left, int Top, int Width,
                  int Height) {
    auto* Label = new QLabel(QStr(Caption), Parent);
    // Example: height 17 gives one unwrapped line centred vertically; height 34 wraps words and
    // aligns to the top, so further lines run downward.
    const bool Wrapped = Height > kOneLineHeight;
    Label->setWordWrap(Wrapped);
    Label->setAlignment(Qt::AlignLeft | (Wrapped ? Qt::AlignTop : Qt::AlignVCenter));
    Label->setGeometry(Left, Top, Width, Height);
    return Label;
}

QPushButton* MakeButton(QWidget* Parent, const std::string& Caption, int Left, int Top, int Width,
                        int Height) {
    auto* Button = new QPushButton(QStr(Caption), Parent);
    Button->setGeometry(Left, Top, Width, Height);
    return Button;
}

TCheckBox* MakeCheck(QWidget* Parent, const std::string& Caption, int Left, int Top, int Width,
                     int Height) {
    auto* Box = new TCheckBox(Caption, Parent);
    Box->setGeometry(Left, Top, Width, Height);
    return Box;
}

TEdit* MakeEdit(QWidget* Parent, int MaxLength, int Left, int Top, int Width, int Height) {
    auto* Edit = new TEdit(MaxLength, Parent);
    Edit->setGeometry(Left, Top, Width, Height);
    return Edit;
}

TSpinEdit* MakeSpin(QWidget* Parent, std::int32_t Min, std::int32_t Max, std::int32_t Value,
                    int Left, int Top, int Width, int Height) {
    // Min, Max and Value go to TSpinEdit as given, with no check here that Value lies between
    // them.
    auto* Spin = new TSpinEdit(Min, Max, Value, Parent);
    Spin->setGeometry(Left, Top, Width, Height);
    return Spin;
}

TColorSwatch* MakeSwatch(QWidget* Parent, int Left, int Top, int Width, int Height) {
    // The swatch sizes itself to 25 x 21; setGeometry then replaces that with the caller's
    // rectangle.
    auto* Swatch = new TColorSwatch(Parent);
    Swatch->setGeometry(Left, Top, Width, Height);
    return Swatch;
}

QGroupBox* MakeGroup(QWidget* Parent, const std::string& Caption, int Left, int Top, int Width,
                     int Height) {
    auto* Group = new QGroupBox(QStr(Caption), Parent);
    Group->setGeometry(Left, Top, Width, Height);
    return Group;
}
