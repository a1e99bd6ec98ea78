#include "Mnemonics.h"

#include "Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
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

// Visible as the user sees it: shown, within the client area, and not hidden behind a
// sibling that stands in front of it (or of one of its parents) and covers it whole.
bool SeenByUser(const QWidget* W) {
    if (!W->isVisible()) {
        return false;
    }
    const QWidget* Window = W->window();
    if (!Window->rect().intersects(QRect(W->mapTo(Window, QPoint(0, 0)), W->size()))) {
        return false;
    }
    for (const QWidget* C = W; C != Window; C = C->parentWidget()) {
        const QObjectList& Siblings = C->parentWidget()->children();
        // Children are kept in stacking order: those after C stand in front of it.
        for (auto I = Siblings.indexOf(const_cast<QWidget*>(C)) + 1; I < Siblings.size(); ++I) {
            const auto* S = qobject_cast<const QWidget*>(Siblings.at(I));
            if (S && !S->isWindow() && S->isVisible() &&
                !S->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                S->geometry().contains(C->geometry())) {
                return false;
            }
        }
    }
    return true;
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

// Sees every mnemonic shortcut that Qt delivers to a control of a form, and presses the
// control the rule names instead when that is another one or Qt found several.
class TMnemonicFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::Shortcut || !Watched->isWidgetType()) {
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
    static QPointer<QObject> Filter;
    if (Filter || !qApp) {
        return;
    }
    Filter = new TMnemonicFilter(qApp);
    qApp->installEventFilter(Filter);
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
