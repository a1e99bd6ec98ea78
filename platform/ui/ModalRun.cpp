#include "ModalRun.h"

#include "Form.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QWindow>

#include <set>

namespace {

// Follows the keys pressed in a box while it runs; once it has closed, swallows their
// releases and repeats wherever they go, and goes when none is held any more. A new
// press of a held key means its release went to another program: it is no longer held.
class TAnsweringKeys : public QObject {
public:
    explicit TAnsweringKeys(QDialog& Box) : QObject(qApp), FBox(&Box) {
        qApp->installEventFilter(this);
    }

    void BoxClosed() {
        FBox = nullptr;
        if (FHeld.empty()) {
            deleteLater();
        }
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        const QEvent::Type Type = Event->type();
        if (Type != QEvent::KeyPress && Type != QEvent::KeyRelease &&
            Type != QEvent::ShortcutOverride) {
            return false;
        }
        const auto& Key = static_cast<const QKeyEvent&>(*Event);
        // Closed as soon as it is hidden, before its event loop has ended.
        if (FBox && FBox->isVisible()) {
            if (InBox(Watched) && !Key.isAutoRepeat()) {
                if (Type == QEvent::KeyPress) {
                    FHeld.insert(Key.key());
                } else if (Type == QEvent::KeyRelease) {
                    FHeld.erase(Key.key());
                }
            }
            return false;
        }
        if (FHeld.count(Key.key()) == 0) {
            return false;
        }
        if (Key.isAutoRepeat()) {
            return true;
        }
        FHeld.erase(Key.key());
        // While the box's event loop still runs, BoxClosed comes yet and ends it.
        if (FHeld.empty() && !FBox) {
            deleteLater();
        }
        return Type == QEvent::KeyRelease;
    }

private:
    bool InBox(const QObject* Watched) const {
        if (Watched->isWidgetType()) {
            return static_cast<const QWidget*>(Watched)->window() == FBox;
        }
        return Watched == FBox->windowHandle();
    }

    QDialog* FBox;
    std::set<int> FHeld;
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

int RunModal(QDialog& Box) {
    if (Box.parentWidget() != nullptr) {
        Box.setWindowModality(Qt::WindowModal);
    }
    auto* Keys = new TAnsweringKeys(Box); // goes by itself once the keys are released
    const auto Closed = qScopeGuard([Keys] { Keys->BoxClosed(); });
    return Box.exec();
}
