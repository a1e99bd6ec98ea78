// Test helper: files that another writer keeps changing, as photos still being copied in or
// copied over. A thread cuts each file short and writes it back whole, over and over, until
// the object goes; then every file holds its whole content again.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class TChangingFiles {
public:
    explicit TChangingFiles(std::vector<std::string> Paths);
    ~TChangingFiles();
    TChangingFiles(const TChangingFiles&) = delete;
    TChangingFiles& operator=(const TChangingFiles&) = delete;

    // How many times a file has been cut short and written back so far.
    std::uint64_t Rounds() const { return FRounds.load(); }

private:
    void Run();

    std::vector<std::string> FPaths;
    std::vector<std::string> FContents;
    std::atomic<bool> FStop{false};
    std::atomic<std::uint64_t> FRounds{0};
    std::thread FThread;
};
