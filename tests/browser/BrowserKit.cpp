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
#include <fstream>
#include <regex>
#include <sstream>
#include <string_view>
#include <thread>

#include "HangLimit.h"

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

// The harness's lines, from the dump of its DOM.
std::vector<TFields> HarnessLines(const std::string& Dom) {
    const auto Start = Dom.find("<pre id=\"out\">");
    const auto End = Dom.find("</pre>", Start);
    std::vector<TFields> Lines;
    if (Start == std::string::npos || End == std::string::npos) {
        return Lines;
    }
    std::string Text = Dom.substr(Start + 14, End - Start - 14);
    // The dump writes "&", "<" and ">" of text as references.
    for (const auto& [Ref, C] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", "\xC2\xA0"}, {"&amp;", "&"}}) {
        for (auto P = Text.find(Ref); P != std::string::npos; P = Text.find(Ref, P + C.size())) {
            Text.replace(P, Ref.size(), C);
        }
    }
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);) {
        TFields F;
        std::size_t From = 0;
        for (std::size_t Tab; (Tab = Line.find('\t', From)) != std::string::npos; From = Tab + 1) {
            F.push_back(Line.substr(From, Tab - From));
        }
        F.push_back(Line.substr(From));
        Lines.push_back(F);
    }
    return Lines;
}

std::string ReadText(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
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
    const auto Deadline = Clock::now() + kHangLimit;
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

THarnessResult ShowHarness(const std::string& Folder, const std::string& HarnessPage,
                           const std::string& Work) {
    THarnessResult Result;
    const std::string Chromium = FindProgram("chromium");
    const std::string Python = FindProgram("python3");
    if (Chromium.empty() || Python.empty()) {
        Result.Error = "chromium or python3 is not on PATH (Debian packages chromium, python3)";
        return Result;
    }
    // The browser's own temporary files go below Work too, so none is left in /tmp.
    std::filesystem::create_directories(Work + "/tmp");
    THttpServer Server(Python, Folder, Work + "/server.log");
    if (Server.Port() == 0) {
        Result.Error = Server.Error();
        return Result;
    }
    const std::string Origin = "http://127.0.0.1:" + std::to_string(Server.Port()) + "/";
    // Virtual time lets a harness wait out a slide show's delay without a real second and
    // ends the page when it is idle; the process limit bounds it in real time.
    const TRunResult Run = RunProgram(
        {Chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
         "--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--user-data-dir=" + Work + "/profile", "--window-size=1024,768",
         "--virtual-time-budget=60000", "--dump-dom", Origin + HarnessPage},
        {"HOME=" + Work, "XDG_CONFIG_HOME=" + Work + "/config", "XDG_CACHE_HOME=" + Work + "/cache",
         "TMPDIR=" + Work + "/tmp"},
        Work + "/chromium.log", kHangLimit);
    Server.Stop();
    const std::string Log = ReadText(Work + "/chromium.log");
    if (Run.TimedOut) {
        Result.Error = "chromium did not finish:\n" + Log;
    } else if (Run.ExitCode != 0) {
        Result.Error = "chromium ended with " + std::to_string(Run.ExitCode) + ":\n" + Log;
    } else {
        Result.Lines = HarnessLines(Run.Output);
        if (Select(Result.Lines, "done").empty()) {
            Result.Error = "the harness did not finish:\n" + Run.Output + Log;
        }
    }
    return Result;
}

std::vector<TFields> Select(const std::vector<TFields>& Lines, const std::string& Key) {
    std::vector<TFields> Found;
    for (const TFields& F : Lines) {
        if (F.front() == Key) {
            Found.emplace_back(F.begin() + 1, F.end());
        }
    }
    return Found;
}

std::string Value(const std::vector<TFields>& Lines, const std::string& Key) {
    const auto Found = Select(Lines, Key);
    return Found.size() == 1 && !Found.front().empty() ? Found.front().front() : "";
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
