// The about box: program icon, product name, version and copyright, and an OK button.
// The advanced settings dialog makes a fresh one for each showing.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "Form.h"

class TAboutBox : public TForm {
public:
    explicit TAboutBox(QWidget* Owner);

    // Sets the version label when the box is shown.
    void FormShow();

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* Event) override;
};
