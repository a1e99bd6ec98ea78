// velaro's main block: the application titled "Lumivar" and its main dialog, until the
// dialog closes.
//
// Exit status: 0 after a complete command-line run and whenever the wizard started
// without a folder is closed; 1 when a command-line run did not complete (a check
// failed, the error log was not empty, an error was raised, or it was cancelled); 2 when
// the program could not start.
#include "Application.h"
#include "Dialogs.h"
#include "MainFrm.h"
#include "Picture.h"
#include "Resources.h"
#include "TextUtils.h"

#include <clocale>
#include <csignal>
#include <cstdio>

namespace {

constexpr const char* kNeedsDisplayText =
    "velaro needs a display (DISPLAY or WAYLAND_DISPLAY); given a picture folder "
    "(velaro <folder>) it generates the album without one.\n";

} // namespace

int main(int Argc, char** Argv) {
    // A file size limit is a failed write, like a full disk, and never ends the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // A command-line run needs nobody to look at it: without a display it runs offscreen.
    const bool FolderGiven = Argc > 1 && Argv[1][0] != '\0';
    TLvApplication App(Argc, Argv, {kNeedsDisplayText, FolderGiven});
    std::setlocale(LC_ALL, "");
    InitShortDateFormat();
    SetPngWarningHandler(ShowPngWarning);
    Application().SetTitle("Lumivar");
    QApplication::setWindowIcon(VelaroIcon());
    const bool CommandLineRun = !TMainDlg::CommandLineFolder().empty();
    const bool Screenless = RunsWithoutScreen();
    if (Screenless && !CommandLineRun) {
        // The wizard alone would wait for ever for a person who cannot see it.
        std::fputs(kNeedsDisplayText, stderr);
        return 2;
    }
    TMainDlg Dialog;
    if (Screenless) {
        Dialog.OnStarted = [&Dialog] { Dialog.Close(); };
    }
    // Closing the main dialog ends the program, also while the help window is open.
    QObject::connect(&Dialog, &QDialog::finished, &App, &QCoreApplication::quit);
    Dialog.show();
    App.exec();
    return Dialog.ExitStatus();
}
