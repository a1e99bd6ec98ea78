#include "Mnemonics.h"

#include "ApplicationFilter.h"
#include "Form.h"
#include "SeenControls.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QShortcutEvent>

namespace {

QKeySequence MnemonicOf(const QWidget* W) {
    if (const auto* B = qobject_cast<const QAbstractButton*>(W)) {
        return QKeySequence::mnemonic(B->text());
    }
    if (const auto* L = qobject_cast<const QLabel*>(W); L && L->buddy()) {
        return QKeySequence::mnemonic(L->text());
    }
    return {};
}

bool Usable(const QWidget* W) {
    if (const auto* L = qobject_cast<const QLabel*>(W)) {
        return L->isEnabled() && L->buddy() && L->buddy()->isEnabled();
    }
    return W->isEnabled();
}

// What Qt does for a mnemonic that only one control holds.
void Press(QWidget* Target) {
    if (auto* L = qobject_cast<QLabel*>(Target)) {
        Target = L->buddy();
        if (Target->focusPolicy() != Qt::NoFocus) {
            Target->setFocus(Qt::ShortcutFocusReason);
        }
    }
    if (auto* B = qobject_cast<QAbstractButton*>(Target)) {
        B->animateClick();
    }
}

// Alt and a key that gives a character (Shift may be held too), as a mnemonic is typed.
bool IsAltCharacter(const QKeyEvent& Key) {
    const Qt::KeyboardModifiers Mods = Key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (Mods != Qt::AltModifier || Key.text().isEmpty()) {
        return false;
    }
    const QChar C = Key.text().at(0);
    return C.isPrint() && !C.isSpace();
}

// Sees every mnemonic shortcut that Qt delivers to a control of a form, and presses the
// control the rule names instead when that is another one or Qt found several. An Alt
// key that no shortcut took reaches the focused control as a key press: in a form it is
// a mnemonic that no control holds, and does nothing (an edit would type its letter).
class TMnemonicFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (!Watched->isWidgetType()) {
            return false;
        }
        if (Event->type() == QEvent::KeyPress) {
            return IsAltCharacter(static_cast<const QKeyEvent&>(*Event)) &&
                   dynamic_cast<TForm*>(static_cast<QWidget*>(Watched)->window());
        }
        if (Event->type() != QEvent::Shortcut) {
            return false;
        }
        auto* W = static_cast<QWidget*>(Watched);
        const auto* Shortcut = static_cast<QShortcutEvent*>(Event);
        const QKeySequence Key = MnemonicOf(W);
        if (Key.isEmpty() || Key != Shortcut->key() || !dynamic_cast<TForm*>(W->window())) {
            return false;
        }
        QWidget* Target = MnemonicTarget(W->window(), Key);
        if (Target == W && !Shortcut->isAmbiguous()) {
            return false;
        }
        if (Target) {
            Press(Target);
        }
        return true;
    }
};

} // namespace

void UseClassLibraryMnemonics() {
    InstallApplicationFilter<TMnemonicFilter>();
}

QWidget* MnemonicTarget(QWidget* Window, const QKeySequence& Key) {
    QWidget* W = Window;
    do {
        if (W->window() == Window && MnemonicOf(W) == Key && Usable(W) && SeenByUser(W)) {
            return W;
        }
        W = W->nextInFocusChain();
    } while (W && W != Window);
    return nullptr;
}
