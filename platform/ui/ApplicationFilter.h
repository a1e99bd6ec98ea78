// An event filter over the whole application, put in place once for the process.
#pragma once

#include <QApplication>
#include <QPointer>

// Installs one TFilter, made with the application as its parent, as an event filter of every
// object of the application; calling it again while that filter lives does nothing, and so
// does calling it before the QApplication exists.
template <class TFilter> void InstallApplicationFilter() {
    static QPointer<QObject> Filter;
    if (Filter || !qApp) {
        return;
    }
    Filter = new TFilter(qApp);
    qApp->installEventFilter(Filter);
}
