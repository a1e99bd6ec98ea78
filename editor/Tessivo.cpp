// The description editor program: the window of one picture folder's descriptions.
//
// Exit status: 0 when the window is closed; 2 when there is no display to show it on.
// On the offscreen platform the window loads its folder (any box goes to standard error)
// and closes again, since nobody can use it.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <QTimer>

#include "Application.h"
#include "Dialogs.h"
#include "Picture.h"
#include "Resources.h"
#include "TessivoFrm.h"
#include "TextUtils.h"

int main(int argc, char** argv) {
    // A file size limit is a failed write, like a full disk, and never ends the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!DisplayAvailable(argc, argv)) {
        std::fputs("Tessivo needs a display (DISPLAY or WAYLAND_DISPLAY).\n", stderr);
        return 2;
    }
    TLvApplication App(argc, argv);
    std::setlocale(LC_ALL, "");
    InitShortDateFormat();
    Application().SetTitle("Scrivane");
    // Each warning of the PNG decoder is shown in its own box; decoding goes on once it
    // is closed.
    SetPngWarningHandler(ShowPngWarning);

    TScreenlessDialogs Screenless;
    std::optional<TUseDialogService> UseScreenless;
    if (RunsWithoutScreen()) {
        UseScreenless.emplace(Screenless);
    }

    TTessivoDlg TessivoDlg(std::vector<std::string>(argv, argv + argc));
    TessivoDlg.setWindowIcon(TessivoIcon());
    QObject::connect(&TessivoDlg, &QDialog::finished, &App, &QCoreApplication::quit);
    TessivoDlg.show();
    if (UseScreenless) {
        QTimer::singleShot(0, &TessivoDlg, [&TessivoDlg] { TessivoDlg.close(); });
    }
    App.exec();
    return 0;
}
