#include "Form.h"

#include "Application.h"
#include "InputBlock.h"
#include "Mnemonics.h"
#include "ModalRun.h"
#include "QtText.h"
#include "SeenControls.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

QFont DialogFont() {
    QFont F(QStringLiteral("Sans Serif"));
    F.setStyleHint(QFont::SansSerif);
    F.setPixelSize(11);
    return F;
}

void UseApplicationFilters() {
    // Qt asks the filter installed last first.
    UseClassLibraryMnemonics();
    UseSeenControlsOnly();
    UseAnsweringKeys();
    UseInputBlocks();
}

TForm::TForm(QWidget* Owner, const std::string& Caption, int ClientWidth, int ClientHeight)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStr(Caption));
    setFont(DialogFont());
    setFixedSize(ClientWidth, ClientHeight);
    UseApplicationFilters();
}

int TForm::ShowModal() {
    setWindowModality(Qt::WindowModal);
    return RunModal(*this);
}

void TForm::setVisible(bool Visible) {
    // Qt would make the first auto-default button after the focus the dialog's default
    // when it is shown, and Enter in an edit would press it. Only a default button set by
    // the form and a focused button take Enter (keyPressEvent).
    if (Visible) {
        for (QPushButton* B : findChildren<QPushButton*>()) {
            if (B->window() == this) {
                B->setAutoDefault(false);
            }
        }
    }
    QDialog::setVisible(Visible);
}

std::string TForm::Caption() const {
    return StdStr(windowTitle());
}

void TForm::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_F1 && Event->modifiers() == Qt::NoModifier) {
        if (FHelpContext != 0) {
            Guarded([this] { Application().HelpContext(FHelpContext); });
        }
        return;
    }
    if (Event->key() == Qt::Key_Escape && FCancelButton) {
        FCancelButton->click();
        return;
    }
    // Enter that a focused button did not take itself (it is no default button).
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
        (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* B = qobject_cast<QPushButton*>(focusWidget()); B && B->isEnabled()) {
            B->click();
            return;
        }
    }
    QDialog::keyPressEvent(Event);
}

bool TForm::focusNextPrevChild(bool Next) {
    const TUnseenControlsPassedBy Passed(this);
    return QDialog::focusNextPrevChild(Next);
}

void TForm::showEvent(QShowEvent* Event) {
    if (QScreen* Screen = QGuiApplication::primaryScreen()) {
        QRect Frame = frameGeometry();
        Frame.moveCenter(Screen->availableGeometry().center());
        move(Frame.topLeft());
    }
    QDialog::showEvent(Event);
}
