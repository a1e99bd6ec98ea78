// Helpers of the browser tests: a program looked up on PATH, a child process with a time
// limit, a local web server for a folder, and a harness page shown in headless Chromium.
// Every process started here is ended and waited for, also when a test fails half-way.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace browsertest {

// The full path of Name found on PATH; '' when it is not there.
std::string FindProgram(const std::string& Name);

struct TRunResult {
    bool TimedOut = false;
    int ExitCode = -1;  // -1 when the program did not exit by itself
    std::string Output; // what it wrote on standard output
};

// Runs Args (Args[0] a full path) in a process group of its own, with Env added to the
// environment and standard error written to ErrorFile. After Limit the whole group is
// killed; once the program has exited, anything it left behind in its group is killed too.
TRunResult RunProgram(const std::vector<std::string>& Args, const std::vector<std::string>& Env,
                      const std::string& ErrorFile, std::chrono::milliseconds Limit);

// Python's http.server for Folder on 127.0.0.1 and a free port, with its request log in
// LogFile. It names no character set for the pages it sends. Stopped when the object goes.
class THttpServer {
public:
    THttpServer(const std::string& Python, const std::string& Folder, const std::string& LogFile);
    ~THttpServer();
    THttpServer(const THttpServer&) = delete;
    THttpServer& operator=(const THttpServer&) = delete;

    // 0 when the server did not start (the reason is in Error()).
    int Port() const { return FPort; }
    const std::string& Error() const { return FError; }
    // Ends the server and waits for it, so that its log is complete.
    void Stop();

private:
    int FPid = -1;
    int FPort = 0;
    std::string FError;
};

// One line a harness page wrote into its <pre id="out">, split at tabs.
using TFields = std::vector<std::string>;

struct THarnessResult {
    std::vector<TFields> Lines;
    std::string Error; // why the harness did not finish; '' when it did
};

// Serves Folder on 127.0.0.1 and shows its page HarnessPage (a name below Folder) in
// headless Chromium until the page has written its last line, "done". The browser's
// profile, home and temporary files and the logs "chromium.log" and "server.log" (the
// server's request log) go below the existing folder Work. The harness is served beside
// what it looks at, so its own script may read any page there.
THarnessResult ShowHarness(const std::string& Folder, const std::string& HarnessPage,
                           const std::string& Work);

// The lines whose first field is Key, without it.
std::vector<TFields> Select(const std::vector<TFields>& Lines, const std::string& Key);
// The single value of Key; '' when it is missing.
std::string Value(const std::vector<TFields>& Lines, const std::string& Key);

} // namespace browsertest
