#include "FolderIndex.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "FolderCalls.h"
#include "TextUtils.h"

namespace {

// File systems on this machine's own disks and memory, where every change to a folder
// passes through this kernel and so raises a notice. Network and FUSE file systems can
// change behind its back; they are listed every time.
bool NoticesEveryChange(int Fd) {
    struct statfs Fs;
    if (fstatfs(Fd, &Fs) != 0) {
        return false;
    }
    constexpr std::array<std::uint32_t, 14> kLocal = {
        0xEF53u,     // ext2, ext3, ext4
        0x58465342u, // xfs
        0x9123683Eu, // btrfs
        0xF2F52010u, // f2fs
        0x01021994u, // tmpfs
        0x858458F6u, // ramfs
        0x794C7630u, // overlayfs
        0x2FC12FC1u, // zfs
        0x3153464Au, // jfs
        0x52654973u, // reiserfs
        0x00004D44u, // vfat
        0x2011BAB0u, // exfat
        0x5346544Eu, // ntfs
        0x7366746Eu, // ntfs3
    };
    const auto Type = static_cast<std::uint32_t>(Fs.f_type);
    return std::find(kLocal.begin(), kLocal.end(), Type) != kLocal.end();
}

class TFolderIndex {
public:
    ~TFolderIndex() {
        if (FNotify >= 0) {
            close(FNotify);
        }
    }
    std::optional<std::vector<std::string>> Variants(int Folder, const std::string& Name);

private:
    struct TFolder {
        dev_t Dev = 0;
        ino_t Ino = 0;
        int Watch = -1;
        std::uint64_t LastUse = 0;
        std::unordered_map<std::string, std::vector<std::string>> Buckets;

        void Add(const std::string& Entry) {
            std::vector<std::string>& Bucket = Buckets[UpperFileName(Entry)];
            if (std::find(Bucket.begin(), Bucket.end(), Entry) == Bucket.end()) {
                Bucket.push_back(Entry);
            }
        }
        void Remove(const std::string& Entry) {
            const auto It = Buckets.find(UpperFileName(Entry));
            if (It == Buckets.end()) {
                return;
            }
            std::erase(It->second, Entry);
            if (It->second.empty()) {
                Buckets.erase(It);
            }
        }
    };

    static constexpr std::size_t kMaxFolders = 16;

    bool Ready();
    void ApplyNotices();
    void Forget(std::vector<std::unique_ptr<TFolder>>::iterator It, bool WatchGone);
    void ForgetAll();
    TFolder* Build(int Folder, const struct stat& Seen);

    int FNotify = -1;
    bool FFailed = false;
    std::string FLocale;
    std::uint64_t FClock = 0;
    std::vector<std::unique_ptr<TFolder>> FFolders;
};

bool TFolderIndex::Ready() {
    if (FNotify < 0 && !FFailed) {
        FNotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        FFailed = FNotify < 0;
    }
    return FNotify >= 0;
}

void TFolderIndex::Forget(std::vector<std::unique_ptr<TFolder>>::iterator It, bool WatchGone) {
    if (!WatchGone) {
        inotify_rm_watch(FNotify, (*It)->Watch);
    }
    FFolders.erase(It);
}

void TFolderIndex::ForgetAll() {
    while (!FFolders.empty()) {
        Forget(FFolders.begin(), false);
    }
}

void TFolderIndex::ApplyNotices() {
    alignas(inotify_event) std::array<char, 65536> Buffer;
    for (;;) {
        const ssize_t N = read(FNotify, Buffer.data(), Buffer.size());
        if (N <= 0) {
            return; // nothing waiting (EAGAIN)
        }
        for (ssize_t Pos = 0; Pos < N;) {
            inotify_event Event;
            std::memcpy(&Event, Buffer.data() + Pos, sizeof Event);
            const char* NamePtr = Buffer.data() + Pos + sizeof Event;
            Pos += static_cast<ssize_t>(sizeof Event + Event.len);
            if (Event.mask & IN_Q_OVERFLOW) {
                ForgetAll(); // notices were lost: start over
                continue;
            }
            const int Watch = Event.wd; // the event itself ends in a flexible array
            const auto It = std::find_if(FFolders.begin(), FFolders.end(),
                                         [Watch](const auto& F) { return F->Watch == Watch; });
            if (It == FFolders.end()) {
                continue;
            }
            const bool AboutFolder = Event.len == 0;
            if (Event.mask & IN_IGNORED) {
                Forget(It, true);
            } else if (Event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT) ||
                       (AboutFolder && (Event.mask & IN_ATTRIB))) {
                // Gone, moved, or its permissions may have changed: list it afresh.
                Forget(It, false);
            } else if (!AboutFolder) {
                const std::string Entry(NamePtr, strnlen(NamePtr, Event.len));
                if (Event.mask & (IN_CREATE | IN_MOVED_TO)) {
                    (*It)->Add(Entry);
                } else if (Event.mask & (IN_DELETE | IN_MOVED_FROM)) {
                    (*It)->Remove(Entry);
                }
            }
        }
    }
}

TFolderIndex::TFolder* TFolderIndex::Build(int Folder, const struct stat& Seen) {
    if (!NoticesEveryChange(Folder)) {
        return nullptr;
    }
    // The watch goes on before the listing: a change during the listing is in the
    // listing, in the notices, or in both, and applying the notices on top of the
    // listing gives the folder as it is.
    const std::string Self = "/proc/self/fd/" + std::to_string(Folder);
    const int Watch = inotify_add_watch(FNotify, Self.c_str(),
                                        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                            IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB | IN_ONLYDIR);
    if (Watch < 0) {
        return nullptr;
    }
    const std::optional<std::vector<std::string>> Entries = ListFolder(Folder);
    if (!Entries) {
        inotify_rm_watch(FNotify, Watch);
        return nullptr;
    }
    // A watch number already in use is the same folder under a record not yet dropped.
    std::erase_if(FFolders, [&](const auto& F) { return F->Watch == Watch; });
    auto Record = std::make_unique<TFolder>();
    Record->Dev = Seen.st_dev;
    Record->Ino = Seen.st_ino;
    Record->Watch = Watch;
    for (const std::string& Entry : *Entries) {
        Record->Add(Entry);
    }
    if (FFolders.size() >= kMaxFolders) {
        Forget(
            std::min_element(FFolders.begin(), FFolders.end(),
                             [](const auto& A, const auto& B) { return A->LastUse < B->LastUse; }),
            false);
    }
    FFolders.push_back(std::move(Record));
    return FFolders.back().get();
}

std::optional<std::vector<std::string>> TFolderIndex::Variants(int Folder,
                                                               const std::string& Name) {
    if (!Ready()) {
        return std::nullopt;
    }
    ApplyNotices();
    // The buckets follow the upper-case rule of the locale they were made under.
    const char* Locale = std::setlocale(LC_CTYPE, nullptr);
    if (Locale == nullptr || FLocale != Locale) {
        ForgetAll();
        FLocale = Locale != nullptr ? Locale : "";
    }
    struct stat St;
    if (fstat(Folder, &St) != 0 || !S_ISDIR(St.st_mode)) {
        return std::nullopt;
    }
    const auto It = std::find_if(FFolders.begin(), FFolders.end(), [&](const auto& F) {
        return F->Dev == St.st_dev && F->Ino == St.st_ino;
    });
    TFolder* Found = It != FFolders.end() ? It->get() : Build(Folder, St);
    if (Found == nullptr) {
        return std::nullopt;
    }
    Found->LastUse = ++FClock;
    const auto Bucket = Found->Buckets.find(UpperFileName(Name));
    return Bucket == Found->Buckets.end() ? std::vector<std::string>() : Bucket->second;
}

// One thread (NewFile.h).
TFolderIndex& Index() {
    static TFolderIndex Index;
    return Index;
}

} // namespace

std::optional<std::vector<std::string>> CaseVariants(int Folder, const std::string& Name) {
    return Index().Variants(Folder, Name);
}
