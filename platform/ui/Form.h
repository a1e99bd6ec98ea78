// A dialog window of the class library's kind: fixed client size, centred on the screen
// when shown, the dialog font, a help context number for F1, an optional cancel button
// that the Esc key presses, Enter for a focused button or the default one only, the
// class library's mnemonics (Mnemonics.h), and no focus for a control the user cannot
// see (SeenControls.h).
#pragma once

#include <QDialog>
#include <QFont>

#include <string>

class QAbstractButton;

// The platform's sans serif at 8 points (11 pixels), standing in for "MS Sans Serif".
QFont DialogFont();

// Installs the application-wide event filters of the windows, once, in the order that
// ApplicationFilter.h gives. Needs the QApplication.
void UseApplicationFilters();

class TForm : public QDialog {
public:
    // Title bar with the close box only; not resizable.
    TForm(QWidget* Owner, const std::string& Caption, int ClientWidth, int ClientHeight);

    std::string Caption() const;

    // F1 asks the application's help for this number (TApplication::HelpContext); with 0,
    // the number of a form without help, F1 does nothing.
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }

    // Esc presses this button when it is set; otherwise Esc closes the form, as the close
    // box always does.
    void SetCancelButton(QAbstractButton* Button) { FCancelButton = Button; }

    // Modal for its owner's windows only, so that the help window stays usable; the key
    // that closes it ends there (ModalRun.h).
    int ShowModal();
    void Close() { close(); }

    void setVisible(bool Visible) override;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    bool focusNextPrevChild(bool Next) override;

private:
    int FHelpContext = 0;
    QAbstractButton* FCancelButton = nullptr;
};
