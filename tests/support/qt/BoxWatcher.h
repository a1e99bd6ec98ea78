// For window tests with the real boxes: sees every message box that opens while it lives
// and hands it to the test once the box is running (from the box's own event loop), so
// that the test answers it as a person would, by its keys or its buttons.
#pragma once

#include <QObject>

#include <functional>

class QMessageBox;

class TBoxWatcher : public QObject {
public:
    explicit TBoxWatcher(std::function<void(QMessageBox&)> OnBox);
    ~TBoxWatcher() override;
    int Shown() const { return FShown; } // boxes opened so far

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::function<void(QMessageBox&)> FOnBox;
    int FShown = 0;
};
