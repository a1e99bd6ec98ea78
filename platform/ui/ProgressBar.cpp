#include "ProgressBar.h"

#include <algorithm>
#include <stdexcept>

TProgressBar::TProgressBar(QWidget* Parent) : QProgressBar(Parent) {
    setTextVisible(false);
    Paint();
}

void TProgressBar::SetMin(std::int32_t Value) {
    if (Value > FMax)
        throw std::out_of_range("ProgressBar property out of range");
    FMin = Value;
    FPosition = std::clamp(FPosition, FMin, FMax);
    Paint();
}

void TProgressBar::SetMax(std::int32_t Value) {
    if (Value < FMin)
        throw std::out_of_range("ProgressBar property out of range");
    FMax = Value;
    FPosition = std::clamp(FPosition, FMin, FMax);
    Paint();
}

void TProgressBar::SetPosition(std::int32_t Value) {
    FPosition = std::clamp(Value, FMin, FMax);
    Paint();
}

void TProgressBar::Paint() {
    // Qt draws an empty range as a busy indicator; the class library's bar stays empty.
    if (FMax == FMin) {
        setRange(0, 1);
        setValue(0);
    } else {
        setRange(FMin, FMax);
        setValue(FPosition);
    }
}
