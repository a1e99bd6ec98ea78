#include "Application.h"

#include "Dialogs.h"
#include "FileSystem.h"

#include <QCursor>
#include <QGuiApplication>

#include <unistd.h>

#include <climits>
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

TLvApplication::TLvApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TLvApplication::notify(QObject* Receiver, QEvent* Event) {
    bool Result = false;
    Guarded([&] { Result = QApplication::notify(Receiver, Event); });
    return Result;
}

namespace {

bool Named(const char* Variable) {
    const char* Value = std::getenv(Variable);
    return Value != nullptr && *Value != '\0';
}

} // namespace

bool DisplayAvailable(int Argc, char** Argv) {
    if (Named("QT_QPA_PLATFORM") || Named("DISPLAY") || Named("WAYLAND_DISPLAY")) {
        return true;
    }
    for (int I = 1; I < Argc; ++I) {
        if (std::strcmp(Argv[I], "-platform") == 0 || std::strcmp(Argv[I], "--platform") == 0) {
            return true;
        }
    }
    return false;
}

bool RunsWithoutScreen() {
    return QGuiApplication::platformName() == QStringLiteral("offscreen");
}
