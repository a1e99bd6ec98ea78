// The application object: title, message pump (it is the generator's HostApp), the
// program file and its folder, the help file with help by topic identifier and by
// context number, the screen cursor, and the error box for exceptions that leave an
// event handler. One per process, reached through Application().
#pragma once

#include <QApplication>

#include <exception>
#include <string>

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

// True when Qt has a platform to start on: one was chosen (QT_QPA_PLATFORM, or the
// argument -platform) or a display is named (DISPLAY, WAYLAND_DISPLAY). Asked before the
// application object exists, since without either Qt would abort.
bool DisplayAvailable(int Argc, char** Argv);
// True when the running application has no screen (the offscreen platform): nobody can
// answer a box or close a window.
bool RunsWithoutScreen();

// The program's Qt application: also catches what escapes an event anywhere else and
// shows it in the error box, so the program goes on.
class TLvApplication : public QApplication {
public:
    TLvApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};
