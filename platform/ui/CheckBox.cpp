#include "CheckBox.h"

#include "Application.h"
#include "QtText.h"

TCheckBox::TCheckBox(const std::string& Caption, QWidget* Parent)
    : QCheckBox(QStr(Caption), Parent) {
    setTristate(true);
    // Qt 6.7 replaced stateChanged(int) by checkStateChanged(Qt::CheckState); Debian 12 has
    // Qt 6.4, which knows only the first.
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    connect(this, &QCheckBox::checkStateChanged, this, [this](Qt::CheckState) { StateChanged(); });
#else
    connect(this, &QCheckBox::stateChanged, this, [this](int) { StateChanged(); });
#endif
}

TCheckBoxState TCheckBox::State() const {
    switch (checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState Value) {
    Qt::CheckState S = Qt::Unchecked;
    if (Value == cbChecked) {
        S = Qt::Checked;
    } else if (Value == cbGrayed) {
        S = Qt::PartiallyChecked;
    }
    if (S == checkState()) {
        return;
    }
    // Remember the caller's flag: a handler may set this box again from inside.
    const bool Outer = FSettingByProgram;
    FSettingByProgram = true;
    try {
        setCheckState(S);
    } catch (...) {
        FSettingByProgram = Outer;
        throw;
    }
    FSettingByProgram = Outer;
}

void TCheckBox::nextCheckState() {
    // A click never makes the box grayed.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TCheckBox::StateChanged() {
    if (!OnClick) {
        return;
    }
    if (FSettingByProgram) {
        OnClick();
    } else {
        const bool Outer = FSettingByProgram;
        Guarded([this] { OnClick(); });
        FSettingByProgram = Outer;
    }
}
