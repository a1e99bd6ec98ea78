// The application object: title, message pump (it is the generator's HostApp), the
// program file and its folder, the help file with help by topic identifier and by
// context number, the screen cursor, and the error box for exceptions that leave an
// event handler. One per process, reached through Application().
#pragma once

#include <QApplication>

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "ProgressInterfaces.h"

enum TCursor { crDefault = 0, crAppStart = -19 };

class TApplication : public IHostApp {
public:
    std::string Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }

    // Processes every pending window message of the thread, then returns.
    void ProcessMessages() override;

    // Full path of the running program (/proc/self/exe) and its folder with a final "/".
    std::string ExeName() const;
    std::string ProgramFolder() const;
    // Tests put the program file into a sandbox folder; '' returns to the real one.
    void SetExeName(const std::string& Value) { FExeName = Value; }

    // The program's command line as it was given, the program's name first; Qt sees none
    // of it (TLvApplication). Argument(Index) is '' when there is no such argument.
    const std::vector<std::string>& Arguments() const { return FArguments; }
    std::string Argument(std::size_t Index) const;
    void SetArguments(const std::vector<std::string>& Value) { FArguments = Value; }

    std::string HelpFile() const { return FHelpFile; }
    void SetHelpFile(const std::string& Value) { FHelpFile = Value; }
    // Ask the dialog service to show a topic of HelpFile; true when the request was made.
    bool HelpJump(const std::string& Topic);
    bool HelpContext(int Context);

    // The screen cursor: crAppStart (arrow with hourglass) or crDefault.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);

    // The application's error box: title Title(), the exception's message.
    void HandleException(const std::exception& E);
    void HandleUnknownException();

private:
    std::string FTitle;
    std::string FExeName;
    std::string FHelpFile;
    std::vector<std::string> FArguments;
    TCursor FCursor = crDefault;
};

TApplication& Application();

// Runs Handler; an exception that leaves it goes to the application's error box. Every
// event handler bound to a Qt signal runs through this.
template <class F> void Guarded(F&& Handler) {
    try {
        Handler();
    } catch (const std::exception& E) {
        Application().HandleException(E);
    } catch (...) {
        Application().HandleUnknownException();
    }
}

// True when nobody can see the running application's windows, as the platform Qt runs on
// tells: offscreen and minimal, which draw into memory only, and vkkhrdisplay, which
// shows Vulkan windows alone. Nobody can answer a box or close a window there.
bool RunsWithoutScreen();

// What a program does when it has no display to show its window on.
struct TScreenNeeds {
    // The one line (with its line end) the program prints before it ends with status 2.
    std::string NeedsDisplayLine;
    // The program's work needs nobody to look at it (velaro given a folder): it then runs
    // on the offscreen platform instead of ending.
    bool RunsOffscreen = false;
};

namespace detail {
// What Qt is given to start with: the program's name alone. Made before the application,
// which keeps a reference to it; while the application is made, Qt's fatal message of a
// platform that cannot start is answered as the program's TScreenNeeds say.
class TQtStart {
protected:
    TQtStart(char** Argv, const TScreenNeeds& Needs);
    // The application is made: Qt's messages go where they went before.
    void Started();
    int FQtArgc = 1;
    char* FQtArgv[2] = {nullptr, nullptr};
};
} // namespace detail

// The program's Qt application. Qt takes no option from the command line: the one
// argument is always the folder (Application().Arguments()), while Qt's environment
// variables still apply. Qt's abort is never the outcome of its start:
// - with no display named (DISPLAY, WAYLAND_DISPLAY) and no platform chosen
//   (QT_QPA_PLATFORM), a program that RunsOffscreen starts on the offscreen platform;
// - when the platform cannot start (a display that cannot be reached, an unknown
//   platform, one without any screen), such a program starts again in its place on the
//   offscreen platform;
// - any other program prints its NeedsDisplayLine and ends with status 2, and the
//   constructor does not return.
// On a platform where nobody sees a window (RunsWithoutScreen), the screenless dialog
// service is in place for as long as the application lives. It also catches what escapes
// an event anywhere else and shows it in the error box, so the program goes on.
class TLvApplication : private detail::TQtStart, public QApplication {
public:
    TLvApplication(int Argc, char** Argv, const TScreenNeeds& Needs);
    bool notify(QObject* Receiver, QEvent* Event) override;

private:
    TScreenlessDialogs FScreenless;
    std::optional<TUseDialogService> FUseScreenless;
};
