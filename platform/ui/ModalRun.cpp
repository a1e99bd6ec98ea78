#include "ModalRun.h"

#include "ApplicationFilter.h"
#include "Form.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QStyleHints>
#include <QWindow>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Where a key stands: down, or up since Up started.
struct TKeyState {
    bool Down = false;
    QElapsedTimer Up;
};

// Follows the keys that reach each running box; once a box has closed, swallows the
// events of its keys until each has been up for longer than the repeat interval. Every
// key event from the platform reaches the window (QWindow) before any widget of it, so
// the keys are followed there alone, each event once; the shortcut check that Qt makes
// before a press is answered as that press will be, wherever Qt sends it.
class TAnsweringKeys : public QObject {
public:
    using QObject::QObject;

    void BoxStarted(QDialog& Box) { FBoxes.push_back({&Box, {}}); }

    void BoxEnded(QDialog& Box) {
        CloseHiddenBoxes();
        const auto I = std::find_if(FBoxes.begin(), FBoxes.end(),
                                    [&Box](const TBox& B) { return B.Box == &Box; });
        if (I != FBoxes.end()) {
            Answered(*I);
            FBoxes.erase(I);
        }
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        const QEvent::Type Type = Event->type();
        if (Type != QEvent::KeyPress && Type != QEvent::KeyRelease &&
            Type != QEvent::ShortcutOverride) {
            return false;
        }
        if (Type != QEvent::ShortcutOverride && !Watched->isWindowType()) {
            return false;
        }
        CloseHiddenBoxes();
        auto& Key = static_cast<QKeyEvent&>(*Event);
        if (const auto I = FAnswered.find(Key.key()); I != FAnswered.end()) {
            if (Swallows(I->second, Type, Key.isAutoRepeat())) {
                // Taken as the focused control's own key: no shortcut acts on it.
                if (Type == QEvent::ShortcutOverride) {
                    Key.accept();
                }
                return true;
            }
            FAnswered.erase(I);
        }
        if (Type != QEvent::ShortcutOverride) {
            if (TBox* Box = BoxOf(Watched)) {
                TKeyState& State = Box->Keys[Key.key()];
                State.Down = Type == QEvent::KeyPress;
                if (!State.Down) {
                    State.Up.start();
                }
            }
        }
        return false;
    }

private:
    struct TBox {
        QPointer<QDialog> Box;
        std::map<int, TKeyState> Keys;
    };

    // Whether the event of a key that answered a box is still its own, updating where the
    // key stands. A plain press while the key is down means its release went to another
    // program: the key is free again.
    static bool Swallows(TKeyState& State, QEvent::Type Type, bool AutoRepeat) {
        const bool Press = Type != QEvent::KeyRelease;
        if (State.Down) {
            if (Press && !AutoRepeat) {
                return false;
            }
            if (!Press) {
                State.Down = false;
                State.Up.start();
            }
            return true;
        }
        if (State.Up.elapsed() > QGuiApplication::styleHints()->keyboardInputInterval()) {
            return false;
        }
        if (Type == QEvent::KeyPress) {
            State.Down = true;
        }
        return true;
    }

    // A box is closed as soon as it is hidden, before its event loop has ended: the rest
    // of the stroke that hid it is no longer its own.
    void CloseHiddenBoxes() {
        for (TBox& B : FBoxes) {
            if (!B.Keys.empty() && (!B.Box || !B.Box->isVisible())) {
                Answered(B);
            }
        }
    }

    void Answered(TBox& Box) {
        for (auto& [Key, State] : Box.Keys) {
            FAnswered[Key] = State;
        }
        Box.Keys.clear();
    }

    TBox* BoxOf(const QObject* Window) {
        for (auto I = FBoxes.rbegin(); I != FBoxes.rend(); ++I) {
            if (I->Box && I->Box->isVisible() && I->Box->windowHandle() == Window) {
                return &*I;
            }
        }
        return nullptr;
    }

    std::vector<TBox> FBoxes;
    std::map<int, TKeyState> FAnswered;
};

bool IsForm(const QWidget* W) {
    return dynamic_cast<const TForm*>(W) != nullptr;
}

} // namespace

QWidget* WorkWindow() {
    if (QWidget* Modal = QApplication::activeModalWidget()) {
        return Modal;
    }
    if (QWidget* Active = QApplication::activeWindow(); Active && IsForm(Active)) {
        return Active;
    }
    QWidget* Shown = nullptr;
    for (QWidget* W : QApplication::topLevelWidgets()) {
        if (W->isVisible() && IsForm(W)) {
            // A form that has an owner is modal over it, and would be the modal one.
            if (W->parentWidget() == nullptr) {
                return W;
            }
            Shown = W;
        }
    }
    return Shown;
}

void UseAnsweringKeys() {
    InstallApplicationFilter<TAnsweringKeys>();
}

int RunModal(QDialog& Box) {
    if (Box.parentWidget() != nullptr) {
        Box.setWindowModality(Qt::WindowModal);
    }
    UseApplicationFilters();
    TAnsweringKeys* Keys = ApplicationFilter<TAnsweringKeys>();
    Keys->BoxStarted(Box);
    const auto Ended = qScopeGuard([Keys, &Box] { Keys->BoxEnded(Box); });
    return Box.exec();
}
