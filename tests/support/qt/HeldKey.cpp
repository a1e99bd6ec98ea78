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

void THeldKey::Start() {
    FHeld.start();
    QTimer::singleShot(0, this, [this] {
        SendKey(true, FKey);
        QTimer::singleShot(FRepeat.DelayMs, this, [this] { Repeat(); });
    });
}

void THeldKey::Repeat() {
    if (FHeld.elapsed() >= FHoldMs) {
        SendKey(false, FKey);
        FDone = true;
        QTimer::singleShot(1000, this, [] { CloseLeftModals(); });
        return;
    }
    // Both halves of a repeat carry the same time: nothing runs between them.
    SendKey(false, FKey, FRepeat.Flagged);
    SendKey(true, FKey, FRepeat.Flagged);
    QTimer::singleShot(FRepeat.IntervalMs, this, [this] { Repeat(); });
}

TTwoStrokes::TTwoStrokes(Qt::Key Key, int GapMs) : FKey(Key), FGapMs(GapMs) {}

void TTwoStrokes::Start() {
    QTimer::singleShot(0, this, [this] {
        SendKey(true, FKey);
        SendKey(false, FKey);
        QTimer::singleShot(FGapMs, this, [this] {
            SendKey(true, FKey);
            SendKey(false, FKey);
            FDone = true;
        });
    });
}
