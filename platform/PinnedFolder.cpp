#include "PinnedFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "FileSystem.h"

namespace {

struct TPin {
    std::string Folder;
    int Handle;
};

// The pins that live now. Both programs write files from their one thread only.
std::vector<TPin>& Pins() {
    static std::vector<TPin> List;
    return List;
}

std::string Key(const std::string& Folder) {
    return IncludeTrailingSlash(ExpandFileName(Folder.empty() ? std::string(".") : Folder));
}

} // namespace

TPinnedFolder::TPinnedFolder(const std::string& Folder) : FFolder(Key(Folder)) {
    std::string Name = FFolder;
    // "link/" would name the folder the link leads to.
    while (Name.size() > 1 && Name.back() == '/') {
        Name.pop_back();
    }
    do {
        FHandle = open(Name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (FHandle < 0 && errno == EINTR);
    Pins().push_back({FFolder, FHandle});
}

TPinnedFolder::~TPinnedFolder() {
    auto& List = Pins();
    const auto Mine = std::find_if(List.rbegin(), List.rend(), [this](const TPin& Pin) {
        return Pin.Folder == FFolder && Pin.Handle == FHandle;
    });
    if (Mine != List.rend()) {
        List.erase(std::next(Mine).base());
    }
    if (FHandle >= 0) {
        close(FHandle);
    }
}

std::optional<int> PinnedFolderHandle(const std::string& Folder) {
    const auto& List = Pins();
    if (List.empty()) {
        return std::nullopt;
    }
    const std::string Wanted = Key(Folder);
    // The newest pin of a folder holds.
    const auto Found = std::find_if(List.rbegin(), List.rend(),
                                    [&Wanted](const TPin& Pin) { return Pin.Folder == Wanted; });
    if (Found == List.rend()) {
        return std::nullopt;
    }
    return Found->Handle < 0 ? -1 : fcntl(Found->Handle, F_DUPFD_CLOEXEC, 0);
}
