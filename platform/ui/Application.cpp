#include "Application.h"

#include "Dialogs.h"
#include "FileSystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QtGlobal>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

TApplication& Application() {
    static TApplication Instance;
    return Instance;
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::string TApplication::ExeName() const {
    if (!FExeName.empty()) {
        return FExeName;
    }
    char Buffer[PATH_MAX];
    const ssize_t N = readlink("/proc/self/exe", Buffer, sizeof Buffer - 1);
    return N > 0 ? std::string(Buffer, static_cast<std::size_t>(N)) : std::string();
}

std::string TApplication::ProgramFolder() const {
    if (FExeName.empty()) {
        return ::ProgramFolder();
    }
    const std::string Exe = FExeName;
    return Exe.substr(0, Exe.rfind('/') + 1);
}

std::string TApplication::Argument(std::size_t Index) const {
    return Index < FArguments.size() ? FArguments[Index] : std::string();
}

bool TApplication::HelpJump(const std::string& Topic) {
    DialogService().Help(THelpRequest{FHelpFile, Topic, 0});
    return true;
}

bool TApplication::HelpContext(int Context) {
    DialogService().Help(THelpRequest{FHelpFile, std::string(), Context});
    return true;
}

void TApplication::SetCursor(TCursor Value) {
    if (Value == FCursor) {
        return;
    }
    if (FCursor != crDefault) {
        QGuiApplication::restoreOverrideCursor();
    }
    if (Value == crAppStart) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    }
    FCursor = Value;
}

void TApplication::HandleException(const std::exception& E) {
    DialogService().Error(FTitle, E.what());
}

void TApplication::HandleUnknownException() {
    DialogService().Error(FTitle, "Unknown error");
}

namespace {

bool Named(const char* Variable) {
    const char* Value = std::getenv(Variable);
    return Value != nullptr && *Value != '\0';
}

constexpr const char* kOffscreen = "offscreen";

// The start of the application under way, for Qt's message handler (a plain function).
struct TStarting {
    bool Active = false;
    char** Argv = nullptr;
    std::string NeedsDisplayLine;
    bool RunsOffscreen = false;
    QtMessageHandler Previous = nullptr;
};

TStarting Starting;

// The platform cannot start: the program starts again offscreen when it can run there,
// or prints its line and ends with 2. Qt may be half-made, so nothing is cleaned up.
[[noreturn]] void GiveUpPlatform() {
    const char* Platform = std::getenv("QT_QPA_PLATFORM");
    const bool OnOffscreen = Platform != nullptr && std::strcmp(Platform, kOffscreen) == 0;
    if (Starting.RunsOffscreen && !OnOffscreen) {
        // Qt cannot be started a second time in this process; the program itself can.
        setenv("QT_QPA_PLATFORM", kOffscreen, 1);
        execv("/proc/self/exe", Starting.Argv);
    }
    std::fputs(Starting.NeedsDisplayLine.c_str(), stderr);
    std::fflush(stderr);
    _exit(2);
}

// Qt ends the program with abort() once this returns from a fatal message; while the
// application is made, the only fatal message is that of a platform that cannot start.
void StartMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (Type == QtFatalMsg && Starting.Active) {
        GiveUpPlatform();
    }
    if (Starting.Previous != nullptr) {
        Starting.Previous(Type, Context, Text);
    }
}

} // namespace

namespace detail {

TQtStart::TQtStart(char** Argv, const TScreenNeeds& Needs) {
    FQtArgv[0] = Argv[0];
    if (!Named("QT_QPA_PLATFORM") && !Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) {
        // Qt would try a display that is not there.
        if (!Needs.RunsOffscreen) {
            std::fputs(Needs.NeedsDisplayLine.c_str(), stderr);
            std::exit(2);
        }
        setenv("QT_QPA_PLATFORM", kOffscreen, 1);
    }
    Starting.Argv = Argv;
    Starting.NeedsDisplayLine = Needs.NeedsDisplayLine;
    Starting.RunsOffscreen = Needs.RunsOffscreen;
    Starting.Previous = qInstallMessageHandler(StartMessage);
    Starting.Active = true;
}

void TQtStart::Started() {
    Starting.Active = false;
    qInstallMessageHandler(Starting.Previous);
}

} // namespace detail

TLvApplication::TLvApplication(int Argc, char** Argv, const TScreenNeeds& Needs)
    : TQtStart(Argv, Needs), QApplication(FQtArgc, FQtArgv) {
    // A platform that started without any screen (a frame buffer device that is not
    // there) cannot create a window either.
    if (QGuiApplication::screens().isEmpty()) {
        GiveUpPlatform();
    }
    Started();
    Application().SetArguments(std::vector<std::string>(Argv, Argv + Argc));
    if (RunsWithoutScreen()) {
        FUseScreenless.emplace(FScreenless);
    }
}

bool TLvApplication::notify(QObject* Receiver, QEvent* Event) {
    bool Result = false;
    Guarded([&] { Result = QApplication::notify(Receiver, Event); });
    return Result;
}

bool RunsWithoutScreen() {
    // Qt's platforms whose windows nobody sees: two draw into memory only, and one
    // shows nothing but Vulkan windows.
    const QString Platform = QGuiApplication::platformName();
    for (const char* Name : {kOffscreen, "minimal", "vkkhrdisplay"}) {
        if (Platform.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}
