// A hostile neighbour for tests: two entries of the file system exchanged (renameat2 with
// RENAME_EXCHANGE), typically a folder and a link to another one, once or by a thread that
// keeps exchanging them for as long as the object lives.
#pragma once

#include <atomic>
#include <string>
#include <thread>

// Exchanges A and B once; False when the system refused.
bool ExchangeEntries(const std::string& A, const std::string& B);

class TFolderSwapper {
public:
    // Starts exchanging A and B at once. Both must exist.
    TFolderSwapper(std::string A, std::string B);
    // Stops, and leaves A and B as they were at the start.
    ~TFolderSwapper();
    TFolderSwapper(const TFolderSwapper&) = delete;
    TFolderSwapper& operator=(const TFolderSwapper&) = delete;

    // The exchanges made so far; failed ones are not counted.
    long Swaps() const { return FSwaps.load(); }

private:
    std::string FA;
    std::string FB;
    std::atomic<bool> FStop{false};
    std::atomic<long> FSwaps{0};
    std::thread FThread;
};
