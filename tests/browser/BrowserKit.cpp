#include "BrowserKit.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string_view>
#include <thread>

extern char** environ;

namespace browsertest {

namespace {

using Clock = std::chrono::steady_clock;

struct TChild {
    int Pid = -1;
    int OutFd = -1; // read end of the child's standard output
};

// Starts Args with its standard output on a pipe and its standard error in ErrorFile,
// as the leader of a new process group. Everything exec needs is made before the fork.
TChild Spawn(const std::vector<std::string>& Args, const std::vector<std::string>& Env,
             const std::string& ErrorFile) {
    std::vector<char*> Argv;
    for (const std::string& A : Args) {
        Argv.push_back(const_cast<char*>(A.c_str()));
    }
    Argv.push_back(nullptr);
    // Env replaces the variables of the same name.
    const auto Replaced = [&Env](const char* Entry) {
        const std::string_view Key(Entry, std::strcspn(Entry, "="));
        return std::any_of(Env.begin(), Env.end(), [Key](const std::string& E) {
            return E.size() > Key.size() && E.compare(0, Key.size(), Key) == 0 &&
                   E[Key.size()] == '=';
        });
    };
    std::vector<char*> Envp;
    for (char** E = environ; *E != nullptr; ++E) {
        if (!Replaced(*E)) {
            Envp.push_back(*E);
        }
    }
    for (const std::string& E : Env) {
        Envp.push_back(const_cast<char*>(E.c_str()));
    }
    Envp.push_back(nullptr);

    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0) {
        return {};
    }
    const int Err = open(ErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int Null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t Pid = fork();
    if (Pid == 0) {
        setpgid(0, 0);
        dup2(Null, 0);
        dup2(Pipe[1], 1);
        dup2(Err, 2);
        execve(Argv[0], Argv.data(), Envp.data());
        _exit(127);
    }
    close(Pipe[1]);
    close(Err);
    close(Null);
    if (Pid < 0) {
        close(Pipe[0]);
        return {};
    }
    setpgid(Pid, Pid); // also from here, so that the group exists before any kill below
    return {Pid, Pipe[0]};
}

// Reads from Fd until end of file or Deadline; false on the deadline.
bool ReadAll(int Fd, std::string& Text, Clock::time_point Deadline) {
    char Buffer[65536];
    for (;;) {
        const auto Left =
            std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now());
        if (Left.count() <= 0) {
            return false;
        }
        pollfd P = {Fd, POLLIN, 0};
        const int Ready = poll(&P, 1, static_cast<int>(Left.count()));
        if (Ready < 0 && errno == EINTR) {
            continue;
        }
        if (Ready <= 0) {
            return false;
        }
        const ssize_t N = read(Fd, Buffer, sizeof Buffer);
        if (N < 0 && errno == EINTR) {
            continue;
        }
        if (N <= 0) {
            return true;
        }
        Text.append(Buffer, static_cast<std::size_t>(N));
    }
}

// Waits until the process has exited, without reaping it, so that its process group
// still exists; false on the deadline.
bool AwaitExit(int Pid, Clock::time_point Deadline) {
    for (;;) {
        siginfo_t Info{};
        if (waitid(P_PID, static_cast<id_t>(Pid), &Info, WEXITED | WNOHANG | WNOWAIT) != 0) {
            return errno != EINTR;
        }
        if (Info.si_pid == Pid) {
            return true;
        }
        if (Clock::now() >= Deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Kills what is left of the child's group and reaps the child; its exit code, or -1 when
// it did not exit by itself.
int EndGroup(int Pid) {
    kill(-Pid, SIGKILL);
    int Status = 0;
    while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// True once a connection to 127.0.0.1:Port succeeds, trying until Deadline.
bool Accepts(int Port, Clock::time_point Deadline) {
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_port = htons(static_cast<std::uint16_t>(Port));
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (;;) {
        const int Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool Connected =
            connect(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0;
        close(Socket);
        if (Connected) {
            return true;
        }
        if (Clock::now() >= Deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

std::string FindProgram(const std::string& Name) {
    const char* Path = std::getenv("PATH");
    const std::string List = Path ? Path : "";
    std::size_t Start = 0;
    for (;;) {
        const std::size_t End = std::min(List.find(':', Start), List.size());
        const std::string Dir = List.substr(Start, End - Start);
        const std::string Candidate = (Dir.empty() ? "." : Dir) + "/" + Name;
        if (access(Candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(Candidate)) {
            return Candidate;
        }
        if (End == List.size()) {
            return "";
        }
        Start = End + 1;
    }
}

TRunResult RunProgram(const std::vector<std::string>& Args, const std::vector<std::string>& Env,
                      const std::string& ErrorFile, std::chrono::milliseconds Limit) {
    TRunResult Result;
    const TChild Child = Spawn(Args, Env, ErrorFile);
    if (Child.Pid < 0) {
        return Result;
    }
    const auto Deadline = Clock::now() + Limit;
    // Helpers of the program may keep the pipe open after it ends, so end of file is not
    // waited for beyond the program's own exit.
    const bool Read = ReadAll(Child.OutFd, Result.Output, Deadline);
    close(Child.OutFd);
    Result.TimedOut = !AwaitExit(Child.Pid, Read ? Deadline : Clock::now());
    Result.ExitCode = EndGroup(Child.Pid);
    if (Result.TimedOut) {
        Result.ExitCode = -1;
    }
    return Result;
}

THttpServer::THttpServer(const std::string& Python, const std::string& Folder,
                         const std::string& LogFile) {
    const TChild Child = Spawn(
        {Python, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", Folder}, {},
        LogFile);
    if (Child.Pid < 0) {
        FError = "cannot start " + Python;
        return;
    }
    FPid = Child.Pid;
    // The first line names the port: "Serving HTTP on 127.0.0.1 port 40123 (...) ...".
    const auto Deadline = Clock::now() + std::chrono::seconds(20);
    std::string Text;
    char Buffer[512];
    while (Text.find('\n') == std::string::npos && Clock::now() < Deadline) {
        pollfd P = {Child.OutFd, POLLIN, 0};
        if (poll(&P, 1, 100) <= 0) {
            continue;
        }
        const ssize_t N = read(Child.OutFd, Buffer, sizeof Buffer);
        if (N <= 0) {
            break;
        }
        Text.append(Buffer, static_cast<std::size_t>(N));
    }
    close(Child.OutFd);
    std::smatch Match;
    if (!std::regex_search(Text, Match, std::regex(R"(port (\d+) )"))) {
        FError = "the server named no port: '" + Text + "'";
        return;
    }
    FPort = std::stoi(Match[1]);
    if (!Accepts(FPort, Deadline)) {
        FError = "the server does not accept on port " + std::to_string(FPort);
        FPort = 0;
    }
}

THttpServer::~THttpServer() {
    Stop();
}

void THttpServer::Stop() {
    if (FPid < 0) {
        return;
    }
    kill(FPid, SIGTERM);
    AwaitExit(FPid, Clock::now() + std::chrono::seconds(5));
    EndGroup(FPid);
    FPid = -1;
}

} // namespace browsertest
