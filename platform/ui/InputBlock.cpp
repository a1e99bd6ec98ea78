/*
 * Each living TInputBlock adds its window's top-level window to the Held list, and one
 * application-wide filter drops user input aimed at any window on that list. The filter maps the
 * object an event is sent to, whether a widget or a window's QWindow, to its top-level window
 * before checking the list. The constructor calls UseApplicationFilters, so the filter is in place
 * before the window is first held.
 */
#include "InputBlock.h"

#include "ApplicationFilter.h"
#include "Form.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

// The windows held now, once per living TInputBlock.
std::vector<const QWidget*> Held;

// Only these event types count as user input; every other event, including painting and timers, is
// let through.
bool IsInput(const QEvent& Event) {
    switch (Event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
        return true;
    case QEvent::Close: // the close box; the program's own close is no input
        // A close the program asks for is not spontaneous, so it passes; only the platform's close
        // box is held.
        return Event.spontaneous();
    default:
        return false;
    }
}

// A QWindow matches only when it is the handle of a held window, so events for the handles of
// other windows return nullptr and pass.
const QWidget* WindowOf(const QObject* Watched) {
    if (Watched->isWidgetType()) {
        return static_cast<const QWidget*>(Watched)->window();
    }
    for (const QWidget* W : Held) {
        if (W->windowHandle() == Watched) {
            return W;
        }
    }
    return nullptr;
}

class THeldInputFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Held.empty() || !IsInput(*Event)) {
            return false;
        }
        const QWidget* Window = WindowOf(Watched);
        if (!Window || std::find(Held.begin(), Held.end(), Window) == Held.end()) {
            return false;
        }
        // A close or a shortcut check that is taken, not ignored, is carried out.
        if (Event->type() == QEvent::Close) {
            Event->ignore();
        } else if (Event->type() == QEvent::ShortcutOverride) {
            Event->accept();
        }
        return true;
    }
};

} // namespace

void UseInputBlocks() {
    InstallApplicationFilter<THeldInputFilter>();
}

TInputBlock::TInputBlock(QWidget& Window) : FWindow(Window.window()) {
    UseApplicationFilters();
    Held.push_back(FWindow);
}

TInputBlock::~TInputBlock() {
    // Only one matching entry is erased, so with two blocks on the same window it stays held until
    // both have ended.
    if (const auto I = std::find(Held.begin(), Held.end(), FWindow); I != Held.end()) {
        Held.erase(I);
    }
}
