#include "AboutBoxFrm.h"

#include "Controls.h"
#include "Resources.h"

TAboutBox::TAboutBox(QWidget* Owner) : TForm(Owner, "About", 305, 239) {
    Panel1 = new QFrame(this);
    Panel1->setGeometry(8, 8, 289, 185);
    // Lowered outside, raised inside.
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    // Sits one pixel inside the sunken panel, 287 by 183 within 289 by 185, so both borders show;
    // it ignores the mouse, so clicks reach what lies beneath.
    auto* Inner = new QFrame(Panel1);
    Inner->setGeometry(1, 1, 287, 183);
    Inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Inner->setAttribute(Qt::WA_TransparentForMouseEvents);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setGeometry(16, 16, 32, 32);
    ProgramIcon->setPixmap(VelaroIcon().pixmap(32, 32));

    ProductName = new QLabel(QStringLiteral("Lumivar"), Panel1);
    ProductName->setGeometry(64, 18, 210, 28);
    QFont NameFont = font();
    NameFont.setPixelSize(20);
    NameFont.setBold(true);
    ProductName->setFont(NameFont);

    Version = new QLabel(Panel1);
    Version->setGeometry(64, 62, 210, 17);

    Copyright = new QLabel(QStr("Copyright \u00A9 2013 the Lumivar authors"), Panel1);
    Copyright->setGeometry(16, 110, 258, 17);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    // Centred in the 305-pixel width: (305 - 75) / 2 = 115.
    OKButton->setGeometry((305 - 75) / 2, 204, 75, 25);
    OKButton->setDefault(true);
    OnClick(OKButton, [this] { accept(); });
}

void TAboutBox::FormShow() {
    Version->setText(QStringLiteral("Version 2.0  build 130301"));
}

void TAboutBox::showEvent(QShowEvent* Event) {
    // The label is set before the base class handles the show.
    FormShow();
    TForm::showEvent(Event);
}
