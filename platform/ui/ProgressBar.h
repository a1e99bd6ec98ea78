// The progress bar of a dialog, lent to the album generator as its ProgressBar. It keeps
// its own Min, Max and Position with exactly the behaviour of the engine's bar model
// (Position held within [Min, Max], also when the range changes; a Max below Min or a
// Min above Max throws std::out_of_range and changes nothing) and paints them. An empty
// range (Max = Min) is painted as an empty bar.
#pragma once

#include <QProgressBar>

#include "ClientUI.h"

class TProgressBar : public QProgressBar, public IProgressBar {
public:
    explicit TProgressBar(QWidget* Parent = nullptr); // range 0 to 100, position 0

    std::int32_t Min() const override { return FMin; }
    std::int32_t Max() const override { return FMax; }
    std::int32_t Position() const override { return FPosition; }
    void SetMin(std::int32_t Value) override;
    void SetMax(std::int32_t Value) override;
    void SetPosition(std::int32_t Value) override;

private:
    void Paint();
    std::int32_t FMin = 0;
    std::int32_t FMax = 100;
    std::int32_t FPosition = 0;
};
