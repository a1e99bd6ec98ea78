// The description editor program: the window of one picture folder's descriptions.
#include <clocale>
#include <string>
#include <vector>

#include "Application.h"
#include "Dialogs.h"
#include "Picture.h"
#include "Resources.h"
#include "TessivoFrm.h"
#include "TextUtils.h"

namespace {

// Each warning of the PNG decoder is shown in its own box; decoding goes on once it is closed.
void ShowPngWarning(const std::string& Message) {
    DialogService().Error("PNG Error", Message);
}

} // namespace

int main(int argc, char** argv) {
    TLvApplication App(argc, argv);
    std::setlocale(LC_ALL, "");
    InitShortDateFormat();
    Application().SetTitle("Scrivane");
    SetPngWarningHandler(ShowPngWarning);

    TTessivoDlg TessivoDlg(std::vector<std::string>(argv, argv + argc));
    TessivoDlg.setWindowIcon(TessivoIcon());
    QObject::connect(&TessivoDlg, &QDialog::finished, &App, &QCoreApplication::quit);
    TessivoDlg.show();
    return App.exec();
}
