#include "HeldKey.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

QString KeyText(Qt::Key Key) {
    switch (Key) {
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Space:
        return QStringLiteral(" ");
    default:
        return {};
    }
}

// The window that has the focus. When a box closes, the window manager gives it to the
// window below, which Qt's offscreen platform leaves to the program: the visible window
// shown last takes it.
QWindow* FocusWindow() {
    if (QWindow* Focus = QGuiApplication::focusWindow()) {
        return Focus;
    }
    const QWindowList Windows = QGuiApplication::topLevelWindows();
    for (auto I = Windows.rbegin(); I != Windows.rend(); ++I) {
        if ((*I)->isVisible()) {
            (*I)->requestActivate();
            return *I;
        }
    }
    return nullptr;
}

// A window the keys opened that nobody answers would keep the test waiting: a moment after
// the hold, every modal window still open is closed, and the test fails on what it finds.
void CloseLeftModals() {
    for (int I = 0; I < 100; ++I) {
        auto* Modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!Modal) {
            return;
        }
        Modal->reject();
    }
}

} // namespace

void SendKey(bool Press, Qt::Key Key, bool AutoRepeat) {
    if (QWindow* Focus = FocusWindow()) {
        qt_handleKeyEvent(Focus, Press ? QEvent::KeyPress : QEvent::KeyRelease, Key, Qt::NoModifier,
                          KeyText(Key), AutoRepeat);
    }
}

THeldKey::THeldKey(Qt::Key Key, int HoldMs, TKeyRepeat Repeat)
    : FKey(Key), FHoldMs(HoldMs), FRepeat(Repeat) {}

// Each next event is planned before the current one is sent: a key that opens a box
// returns only once the box has closed, and the keyboard goes on meanwhile.
void THeldKey::Start() {
    FHeld.start();
    QTimer::singleShot(FHoldMs + 1000, this, [] { CloseLeftModals(); });
    QTimer::singleShot(0, this, [this] {
        QTimer::singleShot(FRepeat.DelayMs, this, [this] { Repeat(); });
        SendKey(true, FKey);
    });
}

void THeldKey::Repeat() {
    if (FHeld.elapsed() >= FHoldMs) {
        FDone = true;
        SendKey(false, FKey);
        return;
    }
    QTimer::singleShot(FRepeat.IntervalMs, this, [this] { Repeat(); });
    // Both halves of a repeat carry the same time: nothing runs between them.
    SendKey(false, FKey, FRepeat.Flagged);
    SendKey(true, FKey, FRepeat.Flagged);
}

TTwoStrokes::TTwoStrokes(Qt::Key Key, int GapMs) : FKey(Key), FGapMs(GapMs) {}

void TTwoStrokes::Start() {
    QTimer::singleShot(FGapMs + 1000, this, [] { CloseLeftModals(); });
    QTimer::singleShot(0, this, [this] {
        QTimer::singleShot(FGapMs, this, [this] {
            FDone = true;
            SendKey(true, FKey);
            SendKey(false, FKey);
        });
        SendKey(true, FKey);
        SendKey(false, FKey);
    });
}
