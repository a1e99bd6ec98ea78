#include "FolderIndex.h"

#include <dirent.h>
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
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "TextUtils.h"

namespace {

// File systems on this machine's own disks and memory, where every change to a folder
// passes through this kernel and so raises a notice. Network and FUSE file systems can
// change behind its back; they are listed every time.
bool NoticesEveryChange(int fd) {
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0) {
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
    const auto type = static_cast<std::uint32_t>(fs.f_type);
    return std::find(kLocal.begin(), kLocal.end(), type) != kLocal.end();
}

struct FdCloser {
    void operator()(DIR* d) const { closedir(d); }
};

class TFolderIndex {
public:
    ~TFolderIndex() {
        if (FNotify >= 0) {
            close(FNotify);
        }
    }
    std::optional<std::vector<std::string>> Variants(const std::string& folder,
                                                     const std::string& name);

private:
    struct TFolder {
        dev_t Dev = 0;
        ino_t Ino = 0;
        int Watch = -1;
        std::uint64_t LastUse = 0;
        std::unordered_map<std::string, std::vector<std::string>> Buckets;

        void Add(const std::string& entry) {
            std::vector<std::string>& bucket = Buckets[UpperFileName(entry)];
            if (std::find(bucket.begin(), bucket.end(), entry) == bucket.end()) {
                bucket.push_back(entry);
            }
        }
        void Remove(const std::string& entry) {
            const auto it = Buckets.find(UpperFileName(entry));
            if (it == Buckets.end()) {
                return;
            }
            std::erase(it->second, entry);
            if (it->second.empty()) {
                Buckets.erase(it);
            }
        }
    };

    static constexpr std::size_t kMaxFolders = 16;

    bool Ready();
    void ApplyNotices();
    void Forget(std::vector<std::unique_ptr<TFolder>>::iterator it, bool watchGone);
    void ForgetAll();
    TFolder* Build(const std::string& path, const struct stat& seen);

    std::mutex FMutex;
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

void TFolderIndex::Forget(std::vector<std::unique_ptr<TFolder>>::iterator it, bool watchGone) {
    if (!watchGone) {
        inotify_rm_watch(FNotify, (*it)->Watch);
    }
    FFolders.erase(it);
}

void TFolderIndex::ForgetAll() {
    while (!FFolders.empty()) {
        Forget(FFolders.begin(), false);
    }
}

void TFolderIndex::ApplyNotices() {
    alignas(inotify_event) std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t n = read(FNotify, buffer.data(), buffer.size());
        if (n <= 0) {
            return; // nothing waiting (EAGAIN)
        }
        for (ssize_t pos = 0; pos < n;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + pos, sizeof event);
            const char* namePtr = buffer.data() + pos + sizeof event;
            pos += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                ForgetAll(); // notices were lost: start over
                continue;
            }
            const int watch = event.wd; // the event itself ends in a flexible array
            const auto it = std::find_if(FFolders.begin(), FFolders.end(),
                                         [watch](const auto& f) { return f->Watch == watch; });
            if (it == FFolders.end()) {
                continue;
            }
            const bool aboutFolder = event.len == 0;
            if (event.mask & IN_IGNORED) {
                Forget(it, true);
            } else if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT) ||
                       (aboutFolder && (event.mask & IN_ATTRIB))) {
                // Gone, moved, or its permissions may have changed: list it afresh.
                Forget(it, false);
            } else if (!aboutFolder) {
                const std::string entry(namePtr, strnlen(namePtr, event.len));
                if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
                    (*it)->Add(entry);
                } else if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
                    (*it)->Remove(entry);
                }
            }
        }
    }
}

TFolderIndex::TFolder* TFolderIndex::Build(const std::string& path, const struct stat& seen) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    std::unique_ptr<DIR, FdCloser> dir(fdopendir(fd));
    if (!dir) {
        close(fd);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino ||
        !NoticesEveryChange(fd)) {
        return nullptr;
    }
    // The watch goes on before the listing: a change during the listing is in the
    // listing, in the notices, or in both, and applying the notices on top of the
    // listing gives the folder as it is.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int watch = inotify_add_watch(FNotify, self.c_str(),
                                        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                            IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB |
                                            IN_ONLYDIR);
    if (watch < 0) {
        return nullptr;
    }
    // A watch number already in use is the same folder under a record not yet dropped.
    std::erase_if(FFolders, [&](const auto& f) { return f->Watch == watch; });
    auto folder = std::make_unique<TFolder>();
    folder->Dev = st.st_dev;
    folder->Ino = st.st_ino;
    folder->Watch = watch;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view entryName = entry->d_name;
        if (entryName != "." && entryName != "..") {
            folder->Add(std::string(entryName));
        }
    }
    if (FFolders.size() >= kMaxFolders) {
        Forget(std::min_element(FFolders.begin(), FFolders.end(),
                                [](const auto& a, const auto& b) { return a->LastUse < b->LastUse; }),
               false);
    }
    FFolders.push_back(std::move(folder));
    return FFolders.back().get();
}

std::optional<std::vector<std::string>> TFolderIndex::Variants(const std::string& folder,
                                                               const std::string& name) {
    const std::lock_guard<std::mutex> lock(FMutex);
    if (!Ready()) {
        return std::nullopt;
    }
    ApplyNotices();
    // The buckets follow the upper-case rule of the locale they were made under.
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    if (locale == nullptr || FLocale != locale) {
        ForgetAll();
        FLocale = locale != nullptr ? locale : "";
    }
    const std::string path = folder.empty() ? "." : folder;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return std::nullopt;
    }
    const auto it = std::find_if(FFolders.begin(), FFolders.end(), [&](const auto& f) {
        return f->Dev == st.st_dev && f->Ino == st.st_ino;
    });
    TFolder* found = it != FFolders.end() ? it->get() : Build(path, st);
    if (found == nullptr) {
        return std::nullopt;
    }
    found->LastUse = ++FClock;
    const auto bucket = found->Buckets.find(UpperFileName(name));
    return bucket == found->Buckets.end() ? std::vector<std::string>() : bucket->second;
}

TFolderIndex& Index() {
    static TFolderIndex index;
    return index;
}

} // namespace

std::optional<std::vector<std::string>> CaseVariants(const std::string& folder,
                                                     const std::string& name) {
    return Index().Variants(folder, name);
}
