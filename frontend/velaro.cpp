// velaro's main block: the application titled "Lumivar" and its main dialog, until the
// dialog closes.
#include "Application.h"
#include "Dialogs.h"
#include "MainFrm.h"
#include "Picture.h"
#include "Resources.h"
#include "TextUtils.h"

#include <clocale>

namespace {

void ShowPngWarning(const std::string& Message) {
    DialogService().Error("PNG Error", Message);
}

} // namespace

int main(int Argc, char** Argv) {
    TLvApplication App(Argc, Argv);
    std::setlocale(LC_ALL, "");
    InitShortDateFormat();
    SetPngWarningHandler(ShowPngWarning);
    Application().SetTitle("Lumivar");
    QApplication::setWindowIcon(VelaroIcon());
    TMainDlg Dialog;
    // Closing the main dialog ends the program, also while the help window is open.
    QObject::connect(&Dialog, &QDialog::finished, &App, &QCoreApplication::quit);
    Dialog.show();
    return App.exec();
}
