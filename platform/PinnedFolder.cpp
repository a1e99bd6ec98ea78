#include "PinnedFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "FolderCalls.h"
#include "PathText.h"

namespace {

struct TPin {
    std::string Folder; // the name it was pinned by, made absolute
    std::string Real;   // the name the system gave the folder then, links resolved
    int Handle;
};

// The pins that live now, oldest first. One thread (NewFile.h). Never destroyed: an object
// that holds a pin may be destroyed at exit after it.
std::vector<TPin>& Pins() {
    static std::vector<TPin>* const List = std::make_unique<std::vector<TPin>>().release();
    return *List;
}

std::string Key(const std::string& Path) {
    return WithoutFinalSlash(ExpandFileName(WithoutFinalSlash(Path)));
}

// The part of Key below the folder Folder: "." for Folder itself; empty when Key does not lie
// in or below Folder.
std::string Below(const std::string& Key, const std::string& Folder) {
    if (Key == Folder) {
        return ".";
    }
    if (Folder == "/") {
        return Key.substr(1);
    }
    if (Key.size() > Folder.size() && Key.compare(0, Folder.size(), Folder) == 0 &&
        Key[Folder.size()] == '/') {
        return Key.substr(Folder.size() + 1);
    }
    return {};
}

// The name the system gives the open folder Fd now, links resolved; Fallback when it has none.
std::string SystemName(int Fd, const std::string& Fallback) {
    if (Fd < 0) {
        return Fallback;
    }
    const std::string Self = "/proc/self/fd/" + std::to_string(Fd);
    std::vector<char> Buffer(4096);
    const ssize_t N = readlink(Self.c_str(), Buffer.data(), Buffer.size());
    if (N <= 0 || static_cast<std::size_t>(N) >= Buffer.size() || Buffer[0] != '/') {
        return Fallback;
    }
    return std::string(Buffer.data(), static_cast<std::size_t>(N));
}

} // namespace

TPinnedPath PinnedPath(const std::string& Path) {
    const std::string Name = WithoutFinalSlash(Path);
    const auto& List = Pins();
    if (List.empty()) {
        return {AT_FDCWD, Name, Name};
    }
    const std::string Wanted = Key(Name);
    const TPin* Holder = nullptr;
    std::size_t Matched = 0;
    std::string Rest;
    for (auto It = List.rbegin(); It != List.rend(); ++It) {
        for (const std::string* Folder : {&It->Folder, &It->Real}) {
            if (Holder != nullptr && Folder->size() <= Matched) {
                continue;
            }
            std::string Part = Below(Wanted, *Folder);
            if (!Part.empty()) {
                Holder = &*It;
                Matched = Folder->size();
                Rest = std::move(Part);
            }
        }
    }
    if (Holder == nullptr) {
        return {AT_FDCWD, Name, Wanted};
    }
    if (Holder->Handle < 0) {
        return {-1, std::string(), Wanted};
    }
    return {Holder->Handle, Rest,
            Rest == "." ? Holder->Real : IncludeTrailingSlash(Holder->Real) + Rest};
}

int OpenUnderPins(const std::string& Path, int Flags) {
    const TPinnedPath P = PinnedPath(Path);
    if (P.Folder == -1) {
        errno = ENOENT;
        return -1;
    }
    return OpenAt(P.Folder, P.Name, Flags, 0666);
}

bool MakeFolderUnderPins(const std::string& Path) {
    const TPinnedPath P = PinnedPath(Path);
    if (P.Folder == -1) {
        errno = ENOENT;
        return false;
    }
    return mkdirat(P.Folder, P.Name.c_str(), 0777) == 0;
}

bool StatUnderPins(const std::string& Path, struct stat& St, bool FollowLink) {
    const TPinnedPath P = PinnedPath(Path);
    return P.Folder != -1 &&
           fstatat(P.Folder, P.Name.c_str(), &St, FollowLink ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

bool EnterFolder(const std::string& Dir) {
    if (Dir.empty()) {
        return false;
    }
    const TPinnedPath P = PinnedPath(Dir);
    if (P.Folder == AT_FDCWD) {
        if (chdir(Dir.c_str()) != 0) {
            return false;
        }
        SetCurrentDirName("");
        return true;
    }
    if (P.Folder < 0) {
        return false;
    }
    const int Fd = OpenAt(P.Folder, P.Name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    const bool Entered = Fd >= 0 && fchdir(Fd) == 0;
    if (Fd >= 0) {
        close(Fd);
    }
    if (Entered) {
        SetCurrentDirName(P.Held);
    }
    return Entered;
}

TPinnedFolder::TPinnedFolder(const std::string& Folder, TLastStep LastStep) : FFolder(Key(Folder)) {
    const int Follow = LastStep == TLastStep::Follow ? 0 : O_NOFOLLOW;
    // Opened as whatever stands there, and judged by what was opened: a link that is
    // swapped in and out meanwhile is told apart from a folder all the same.
    const TPinnedPath Path = PinnedPath(FFolder);
    FHandle = Path.Folder == -1 ? -1 : OpenAt(Path.Folder, Path.Name, O_PATH | O_CLOEXEC | Follow);
    struct stat St{};
    if (FHandle >= 0 && (fstat(FHandle, &St) != 0 || !S_ISDIR(St.st_mode))) {
        FIsLink = LastStep == TLastStep::NoFollow && S_ISLNK(St.st_mode);
        close(FHandle);
        FHandle = -1;
    }
    Pins().push_back(
        {FFolder, Path.Folder == AT_FDCWD ? SystemName(FHandle, FFolder) : Path.Held, FHandle});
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
    // The current directory's name holds only while a pin holds the folder it names.
    if (!CurrentDirName().empty() && PinnedPath(CurrentDirName()).Folder == AT_FDCWD) {
        SetCurrentDirName("");
    }
}
