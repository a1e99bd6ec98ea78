// The event filters over the whole application, each put in place once for the process.
//
// There are four, and they see an event in this order (Qt asks the filter installed last
// first):
// 1. the held input (InputBlock.h): drops what the user does to a window that a
//    TInputBlock holds;
// 2. the answering keys (ModalRun.h): swallows the rest of a key stroke that answered a
//    box, and its repeats;
// 3. the seen controls (SeenControls.h): hands the focus on from a control the user
//    cannot see, and drops a key that would still reach it;
// 4. the mnemonics (Mnemonics.h): Alt and a letter as the class library treats it.
// UseApplicationFilters (Form.h) installs all four in the reverse of that order; TForm's
// constructor, RunModal and TInputBlock call it, so the order holds whichever comes first.
// No other code of the programs installs a filter on the application.
#pragma once

#include <QApplication>
#include <QPointer>

namespace detail {
template <class TFilter> inline QPointer<QObject> TheApplicationFilter;
} // namespace detail

// Installs one TFilter, made with the application as its parent, as an event filter of every
// object of the application; calling it again while that filter lives does nothing, and so
// does calling it before the QApplication exists.
template <class TFilter> void InstallApplicationFilter() {
    QPointer<QObject>& Filter = detail::TheApplicationFilter<TFilter>;
    if (Filter || !qApp) {
        return;
    }
    Filter = new TFilter(qApp);
    qApp->installEventFilter(Filter);
}

// The TFilter installed, nullptr before that.
template <class TFilter> TFilter* ApplicationFilter() {
    return static_cast<TFilter*>(detail::TheApplicationFilter<TFilter>.data());
}
