#include "PinnedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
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

// For a folder: nullopt when no pin holds it; else the pin's own descriptor (O_PATH, which
// stays the pin's), or -1 when the pin could not open it. Pins are compared by their
// expanded path, as text; the newest pin of a folder holds.
std::optional<int> PinnedHandle(const std::string& Folder) {
    const auto& List = Pins();
    if (List.empty()) {
        return std::nullopt;
    }
    const std::string Wanted = Key(Folder);
    const auto Found = std::find_if(List.rbegin(), List.rend(),
                                    [&Wanted](const TPin& Pin) { return Pin.Folder == Wanted; });
    if (Found == List.rend()) {
        return std::nullopt;
    }
    return Found->Handle;
}

// Path without its final slashes: "link/" would name the folder the link leads to.
std::string WithoutFinalSlash(const std::string& Path) {
    std::string Name = Path.empty() ? std::string(".") : Path;
    while (Name.size() > 1 && Name.back() == '/') {
        Name.pop_back();
    }
    return Name;
}

// Runs Call(Folder, Name) with the descriptor of the pin that holds Path's folder part and
// Path's last name, or with AT_FDCWD and the whole Path when no pin holds it; -1 and ENOENT
// where the pin could not open its folder.
template <typename TCall> int UnderPins(const std::string& Path, TCall Call) {
    const std::string Name = WithoutFinalSlash(Path);
    std::optional<int> Pinned = PinnedHandle(Name);
    std::string Last = ".";
    if (!Pinned && Name != "/") {
        Pinned = PinnedHandle(ExtractFilePath(Name));
        Last = ExtractFileName(Name);
    }
    if (!Pinned) {
        return Call(AT_FDCWD, Name);
    }
    if (*Pinned < 0) {
        errno = ENOENT;
        return -1;
    }
    return Call(*Pinned, Last);
}

} // namespace

TPinnedFolder::TPinnedFolder(const std::string& Folder) : FFolder(Key(Folder)) {
    FHandle = OpenUnderPins(FFolder, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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

int OpenUnderPins(const std::string& Path, int Flags) {
    return UnderPins(Path, [Flags](int Folder, const std::string& Name) {
        int Fd;
        do {
            Fd = openat(Folder, Name.c_str(), Flags);
        } while (Fd < 0 && errno == EINTR);
        return Fd;
    });
}

bool MakeFolderUnderPins(const std::string& Path) {
    return UnderPins(Path, [](int Folder, const std::string& Name) {
               return mkdirat(Folder, Name.c_str(), 0777);
           }) == 0;
}
