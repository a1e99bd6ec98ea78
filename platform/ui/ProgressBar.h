// The progress bar of a dialog, lent to the album generator as its ProgressBar. It is the
// engine's bar model (Position held within [Min, Max], also when the range changes; a Max
// below Min or a Min above Max throws std::out_of_range and changes nothing) and paints it. An
// empty range (Max = Min) is painted as an empty bar.
#pragma once

#include <QProgressBar>

#include "ProgressInterfaces.h"

class TProgressBar : public QProgressBar, public CProgressBarModel {
public:
    explicit TProgressBar(QWidget* Parent = nullptr); // range 0 to 100, position 0

    void SetMin(std::int32_t Value) override;
    void SetMax(std::int32_t Value) override;
    void SetPosition(std::int32_t Value) override;

private:
    void Paint();
};
