/*
 * Simulates files that another program keeps rewriting. The constructor saves each file's whole
 * content and starts a thread that, round after round, cuts each file to a third of that size and
 * writes it back in pieces. The destructor stops and joins the thread, then writes every saved
 * content back, so each file ends whole wherever the thread stopped.
 */
#include "ChangingFiles.h"

#include "TestFiles.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Cuts the file to a third, then writes it back from the start in pieces, as a copy does.
void CutAndWriteBack(const std::string& Path, const std::string& Content) {
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CLOEXEC);
    if (Fd < 0) {
        return;
    }
    if (::ftruncate(Fd, off_t(Content.size() / 3)) == 0) {
        constexpr std::size_t kPiece = 256 * 1024;
        for (std::size_t At = 0; At < Content.size(); At += kPiece) {
            const std::size_t Count = std::min(kPiece, Content.size() - At);
            if (::pwrite(Fd, Content.data() + At, Count, off_t(At)) != ssize_t(Count)) {
                break;
            }
        }
    }
    ::close(Fd);
}

} // namespace

TChangingFiles::TChangingFiles(std::vector<std::string> Paths) : FPaths(std::move(Paths)) {
    for (const std::string& Path : FPaths) {
        FContents.push_back(ReadTestFile(Path));
    }
    FThread = std::thread([this] { Run(); });
}

TChangingFiles::~TChangingFiles() {
    FStop = true;
    FThread.join();
    for (std::size_t I = 0; I < FPaths.size(); ++I) {
        WriteTestFile(FPaths[I], FContents[I]);
    }
}

void TChangingFiles::Run() {
    while (!FStop) {
        for (std::size_t I = 0; I < FPaths.size() && !FStop; ++I) {
            CutAndWriteBack(FPaths[I], FContents[I]);
            // Counted on every call, also when the file could not be opened.
            ++FRounds;
        }
    }
}
