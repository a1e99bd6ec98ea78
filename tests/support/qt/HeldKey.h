// Keys as a keyboard and the window system deliver them: every event goes to the window
// that has the focus at that moment (a box while it is open, the window below once it has
// closed), sent from timers so that the boxes' event loops run in between.
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <Qt>

// How the window system repeats a held key: after DelayMs, a release and a press every
// IntervalMs, flagged as auto-repeat or not (X delivers most of them unflagged).
struct TKeyRepeat {
    bool Flagged = false;
    int DelayMs = 500;
    int IntervalMs = 40;
};

// One key event to the window that has the focus now (the visible window shown last when
// none has it); nothing when no window is shown.
void SendKey(bool Press, Qt::Key Key, bool AutoRepeat = false);

// Holds Key down for HoldMs from Start on: a press, the repeats, then the release. A second
// after the release, every modal window still open is closed (a box or dialog that the
// repeats opened would keep the test waiting for ever).
class THeldKey : public QObject {
public:
    THeldKey(Qt::Key Key, int HoldMs, TKeyRepeat Repeat);
    // Starts the hold and returns at once.
    void Start();
    bool Done() const { return FDone; }

private:
    void Repeat();

    Qt::Key FKey;
    int FHoldMs;
    TKeyRepeat FRepeat;
    QElapsedTimer FHeld;
    bool FDone = false;
};

// Two strokes of Key, the second GapMs after the first one's release, started at once;
// Done once the second is sent. A second later every modal window still open is closed.
class TTwoStrokes : public QObject {
public:
    TTwoStrokes(Qt::Key Key, int GapMs);
    void Start();
    bool Done() const { return FDone; }

private:
    Qt::Key FKey;
    int FGapMs;
    bool FDone = false;
};
