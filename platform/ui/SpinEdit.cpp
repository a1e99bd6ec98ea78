#include "SpinEdit.h"

#include "QtText.h"

#include <QLineEdit>

#include <algorithm>
#include <charconv>

namespace {

// The whole number a text holds: optional sign and decimal digits, within 32 bits.
std::optional<std::int32_t> WholeNumber(const std::string& Text) {
    const char* First = Text.data();
    const char* Last = First + Text.size();
    if (First != Last && *First == '+') {
        ++First;
    }
    std::int32_t Value = 0;
    auto [End, Ec] = std::from_chars(First, Last, Value);
    if (Ec != std::errc() || End != Last || First == Last) {
        return std::nullopt;
    }
    return Value;
}

} // namespace

TSpinEdit::TSpinEdit(std::int32_t MinValue, std::int32_t MaxValue, std::int32_t Value,
                     QWidget* Parent)
    : QAbstractSpinBox(Parent), FMinValue(MinValue), FMaxValue(MaxValue) {
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setKeyboardTracking(true);
    SetValue(Value);
}

std::int32_t TSpinEdit::Clamp(std::int64_t Value) const {
    if (FMaxValue < FMinValue) {
        return static_cast<std::int32_t>(Value); // no usable range: nothing to clamp to
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(Value, FMinValue, FMaxValue));
}

std::int32_t TSpinEdit::Value() const {
    return WholeNumber(Text()).value_or(FMinValue);
}

void TSpinEdit::SetValue(std::int32_t Value) {
    lineEdit()->setText(QString::number(Clamp(Value)));
}

std::string TSpinEdit::Text() const {
    return StdStr(lineEdit()->text());
}

void TSpinEdit::stepBy(int Steps) {
    SetValue(Clamp(static_cast<std::int64_t>(Value()) + Steps));
    lineEdit()->selectAll();
}

QValidator::State TSpinEdit::validate(QString& Input, int&) const {
    // Digits and a leading sign may be typed; range and completeness are judged only
    // when the value is read or the focus leaves.
    for (qsizetype I = 0; I < Input.size(); ++I) {
        const QChar C = Input.at(I);
        if (!(C.isDigit() || (I == 0 && (C == '-' || C == '+')))) {
            return QValidator::Invalid;
        }
    }
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    return isEnabled() ? (StepUpEnabled | StepDownEnabled) : StepNone;
}

void TSpinEdit::focusOutEvent(QFocusEvent* Event) {
    if (auto V = WholeNumber(Text()); V && Clamp(*V) != *V) {
        SetValue(*V);
    }
    QAbstractSpinBox::focusOutEvent(Event);
}
