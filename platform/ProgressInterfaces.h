// The interfaces through which a long run shows its progress and lets the program's window
// breathe: a bar, a status text and the application's message pump. The engine uses them,
// the window layer implements them; neither needs the other's library for it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

// A progress bar with Min, Max and Position. Implementations keep Position within
// [Min, Max]: a position set beyond either end is held at that end, also when a new
// range is set later. A Max below Min (or a Min above Max) is refused by throwing
// std::out_of_range, leaving the bar unchanged.
class IProgressBar {
public:
    virtual ~IProgressBar() = default;
    virtual std::int32_t Min() const = 0;
    virtual std::int32_t Max() const = 0;
    virtual std::int32_t Position() const = 0;
    virtual void SetMin(std::int32_t Value) = 0;
    virtual void SetMax(std::int32_t Value) = 0;
    virtual void SetPosition(std::int32_t Value) = 0;
};

// A control that shows one status text.
class IProgressLabel {
public:
    virtual ~IProgressLabel() = default;
    virtual void SetText(const std::string& Text) = 0;
};

// The application object: processes every pending window message of the program's
// thread and returns when none is left.
class IHostApp {
public:
    virtual ~IHostApp() = default;
    virtual void ProcessMessages() = 0;
};

// The plain bar with exactly the behaviour above; the engine's tests use it, and the
// window's bar builds on it.
class CProgressBarModel : public IProgressBar {
public:
    std::int32_t Min() const override { return FMin; }
    std::int32_t Max() const override { return FMax; }
    std::int32_t Position() const override { return FPosition; }
    void SetMin(std::int32_t Value) override {
        if (Value > FMax) {
            throw std::out_of_range("ProgressBar property out of range");
        }
        FMin = Value;
        FPosition = std::max(FPosition, FMin);
    }
    void SetMax(std::int32_t Value) override {
        if (Value < FMin) {
            throw std::out_of_range("ProgressBar property out of range");
        }
        FMax = Value;
        FPosition = std::min(FPosition, FMax);
    }
    void SetPosition(std::int32_t Value) override { FPosition = std::clamp(Value, FMin, FMax); }

private:
    std::int32_t FMin = 0;
    std::int32_t FMax = 100;
    std::int32_t FPosition = 0;
};
