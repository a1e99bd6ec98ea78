#include "SeenControls.h"

#include "ApplicationFilter.h"
#include "Form.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

bool TakesTabFocus(const QWidget* W) {
    return (W->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && W->isEnabled() && W->isVisible() &&
           W->focusProxy() == nullptr;
}

// The focus leaves Unseen for the control in front of it, or the next seen one in tab
// order; with none, the window keeps the focus itself.
void HandFocusOn(QWidget* Unseen) {
    QWidget* Front = CoveringControl(Unseen);
    if (Front && TakesTabFocus(Front) && SeenByUser(Front)) {
        Front->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* Window = Unseen->window();
    for (QWidget* W = Unseen->nextInFocusChain(); W && W != Unseen; W = W->nextInFocusChain()) {
        if (W->window() == Window && W != Window && TakesTabFocus(W) && SeenByUser(W)) {
            W->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    Unseen->clearFocus();
}

// The focused control of a form, when the user cannot see it.
QWidget* UnseenFocus(const QWidget* Window) {
    if (!dynamic_cast<const TForm*>(Window) || !Window->isVisible()) {
        return nullptr;
    }
    QWidget* Focus = Window->focusWidget();
    return Focus && Focus != Window && Focus->isVisible() && !SeenByUser(Focus) ? Focus : nullptr;
}

// Hands the focus on when a control shown or raised in a form covers the focused one, and
// drops a key that would still reach an unseen control.
class TSeenFocusFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        const QEvent::Type Type = Event->type();
        if (!Watched->isWidgetType()) {
            return false;
        }
        auto* W = static_cast<QWidget*>(Watched);
        // A control raised over the focused one, or the focused one lowered behind another.
        if (Type == QEvent::Show || Type == QEvent::ZOrderChange) {
            if (!W->isWindow()) {
                if (QWidget* Focus = UnseenFocus(W->window());
                    Focus && (Focus != W || Type == QEvent::ZOrderChange)) {
                    HandFocusOn(Focus);
                }
            }
            return false;
        }
        // The whole key stroke is dropped; the focus moves on once it has been.
        if (Type == QEvent::KeyPress || Type == QEvent::ShortcutOverride) {
            if (QWidget* Focus = UnseenFocus(W->window()); Focus == W) {
                QTimer::singleShot(0, Focus, [Focus] {
                    if (UnseenFocus(Focus->window()) == Focus) {
                        HandFocusOn(Focus);
                    }
                });
                return true;
            }
        }
        return false;
    }
};

} // namespace

QWidget* CoveringControl(const QWidget* Control) {
    const QWidget* Window = Control->window();
    for (const QWidget* C = Control; C != Window && C->parentWidget(); C = C->parentWidget()) {
        const QObjectList& Siblings = C->parentWidget()->children();
        // Children are kept in stacking order: those after C stand in front of it.
        for (auto I = Siblings.indexOf(const_cast<QWidget*>(C)) + 1; I < Siblings.size(); ++I) {
            auto* S = qobject_cast<QWidget*>(Siblings.at(I));
            if (S && !S->isWindow() && S->isVisible() &&
                !S->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                S->geometry().contains(C->geometry())) {
                return S;
            }
        }
    }
    return nullptr;
}

bool SeenByUser(const QWidget* Control) {
    if (!Control->isVisible()) {
        return false;
    }
    const QWidget* Window = Control->window();
    if (!Window->rect().intersects(QRect(Control->mapTo(Window, QPoint(0, 0)), Control->size()))) {
        return false;
    }
    return CoveringControl(Control) == nullptr;
}

void UseSeenControlsOnly() {
    InstallApplicationFilter<TSeenFocusFilter>();
}

TUnseenControlsPassedBy::TUnseenControlsPassedBy(QWidget* Window) {
    const QWidget* Focus = Window->focusWidget();
    for (QWidget* W : Window->findChildren<QWidget*>()) {
        if (W != Focus && W->window() == Window && W->focusPolicy() != Qt::NoFocus &&
            W->isVisible() && !SeenByUser(W)) {
            FPassed.emplace_back(W, W->focusPolicy());
            W->setFocusPolicy(Qt::NoFocus);
        }
    }
}

TUnseenControlsPassedBy::~TUnseenControlsPassedBy() {
    for (const auto& [W, Policy] : FPassed) {
        if (W) {
            W->setFocusPolicy(Policy);
        }
    }
}
