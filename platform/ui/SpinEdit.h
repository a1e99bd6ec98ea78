// The integer spin edit. Its value is its text read as a whole number, or MinValue when
// the text is not one; a value read is not clamped. Setting a value clamps it into
// [MinValue, MaxValue]; a typed number outside the range is clamped when the edit loses
// the focus (a text that is no number is left as typed). The arrows step the value by 1.
#pragma once

#include <QAbstractSpinBox>

#include <cstdint>
#include <string>

class TSpinEdit : public QAbstractSpinBox {
public:
    TSpinEdit(std::int32_t MinValue, std::int32_t MaxValue, std::int32_t Value,
              QWidget* Parent = nullptr);

    std::int32_t MinValue() const { return FMinValue; }
    std::int32_t MaxValue() const { return FMaxValue; }

    std::int32_t Value() const;
    void SetValue(std::int32_t Value); // clamped, shown as decimal text

    // The text as it stands (what the user typed, or the value last set).
    std::string Text() const;

    void stepBy(int Steps) override;
    QValidator::State validate(QString& Input, int& Pos) const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    std::int32_t Clamp(std::int64_t Value) const;
    std::int32_t FMinValue;
    std::int32_t FMaxValue;
};
