// The description editor program: the window of one picture folder's descriptions.
//
// Exit status: 0 when the window is closed; 2 when there is no display to show it on.
// Where nobody can see the window (the offscreen platform and its like), it loads its
// folder (any box goes to standard error) and closes again, since nobody can use it.
#include <clocale>
#include <csignal>

#include <QTimer>

#include "Application.h"
#include "Dialogs.h"
#include "Picture.h"
#include "Resources.h"
#include "TessivoFrm.h"
#include "TextUtils.h"

int main(int Argc, char** Argv) {
    // A file size limit is a failed write, like a full disk, and never ends the program.
    std::signal(SIGXFSZ, SIG_IGN);
    TLvApplication App(Argc, Argv, {"Tessivo needs a display (DISPLAY or WAYLAND_DISPLAY).\n"});
    std::setlocale(LC_ALL, "");
    InitShortDateFormat();
    Application().SetTitle("Scrivane");
    // Each warning of the PNG decoder is shown in its own box; decoding goes on once it
    // is closed.
    SetPngWarningHandler(ShowPngWarning);

    TTessivoDlg TessivoDlg(Application().Arguments());
    TessivoDlg.setWindowIcon(TessivoIcon());
    QObject::connect(&TessivoDlg, &QDialog::finished, &App, &QCoreApplication::quit);
    TessivoDlg.show();
    if (RunsWithoutScreen()) {
        QTimer::singleShot(0, &TessivoDlg, [&TessivoDlg] { TessivoDlg.close(); });
    }
    App.exec();
    return 0;
}
