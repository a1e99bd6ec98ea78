/*
 * An application-wide event filter counts each message box as it shows and hands it to the
 * callback after a zero-delay timer, which runs from inside the box's own event loop.
 */
#include "BoxWatcher.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

TBoxWatcher::TBoxWatcher(std::function<void(QMessageBox&)> OnBox) : FOnBox(std::move(OnBox)) {
    qApp->installEventFilter(this);
}

TBoxWatcher::~TBoxWatcher() {
    qApp->removeEventFilter(this);
}

bool TBoxWatcher::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Show) {
        if (auto* Box = qobject_cast<QMessageBox*>(Watched)) {
            ++FShown;
            // QPointer catches a box deleted before the timer fires; a box already hidden is
            // skipped.
            QTimer::singleShot(0, this, [this, Guarded = QPointer<QMessageBox>(Box)] {
                if (Guarded && Guarded->isVisible()) {
                    FOnBox(*Guarded);
                }
            });
        }
    }
    return false;
}
