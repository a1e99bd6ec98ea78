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
    Dialog.show();
    return App.exec();
}
