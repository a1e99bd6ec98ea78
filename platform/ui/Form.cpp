#include "Form.h"

#include "Application.h"
#include "Controls.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

QFont DialogFont() {
    QFont F(QStringLiteral("Sans Serif"));
    F.setStyleHint(QFont::SansSerif);
    F.setPixelSize(11);
    return F;
}

TForm::TForm(QWidget* Owner, const std::string& Caption, int ClientWidth, int ClientHeight)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStr(Caption));
    setFont(DialogFont());
    setFixedSize(ClientWidth, ClientHeight);
}

std::string TForm::Caption() const {
    return StdStr(windowTitle());
}

void TForm::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_F1 && Event->modifiers() == Qt::NoModifier) {
        Guarded([this] { Application().HelpContext(FHelpContext); });
        return;
    }
    if (Event->key() == Qt::Key_Escape && FCancelButton) {
        FCancelButton->click();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TForm::showEvent(QShowEvent* Event) {
    if (QScreen* Screen = QGuiApplication::primaryScreen()) {
        QRect Frame = frameGeometry();
        Frame.moveCenter(Screen->availableGeometry().center());
        move(Frame.topLeft());
    }
    QDialog::showEvent(Event);
}
