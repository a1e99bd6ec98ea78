#include "ProgressBar.h"

TProgressBar::TProgressBar(QWidget* Parent) : QProgressBar(Parent) {
    setTextVisible(false);
    Paint();
}

void TProgressBar::SetMin(std::int32_t Value) {
    CProgressBarModel::SetMin(Value);
    Paint();
}

void TProgressBar::SetMax(std::int32_t Value) {
    CProgressBarModel::SetMax(Value);
    Paint();
}

void TProgressBar::SetPosition(std::int32_t Value) {
    CProgressBarModel::SetPosition(Value);
    Paint();
}

void TProgressBar::Paint() {
    // Qt draws an empty range as a busy indicator; the class library's bar stays empty.
    if (Max() == Min()) {
        setRange(0, 1);
        setValue(0);
    } else {
        setRange(Min(), Max());
        setValue(Position());
    }
}
