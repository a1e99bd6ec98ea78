/*
 * Builds the temporary names that new files are written under, and removes the temporaries left in
 * a folder by processes that no longer run. One process-wide TTemporaries keeps up to 16 folder
 * records, each found by device and inode, holding the folder's modification and change times and
 * the temporaries its last listing found, grouped by stem. RemoveStale lists a folder again only
 * when it has no record or those times differ from the remembered ones. NoteChange stores the
 * times after this process's own change, so that change alone does not cause a new listing. Each
 * candidate is checked again with fstatat before any removal.
 */
#include "NewFileTemporaries.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "FolderCalls.h"
#include "Utf8.h"

namespace {

constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kMaxFolders = 16;
const std::string kSuffix = ".tmp";

// Name cut to kMaxNameBytes, never inside a UTF-8 character: the temporary's name must
// stay within the file system's 255 bytes.
std::string CutName(const std::string& Name) {
    std::size_t End = 0;
    while (End < Name.size()) {
        // A character whose bytes would pass 200 ends the name before it: a 199-byte prefix
        // followed by a 2-byte character gives 199 bytes, never 201.
        const std::size_t Next = End + DecodeUtf8(Name, End).Length;
        if (Next > kMaxNameBytes) {
            break;
        }
        End = Next;
    }
    return Name.substr(0, End);
}

// At most 10 digits keeps the number within what std::stoll reads, so the conversion in
// ParseTemporary cannot overflow.
bool AllDigits(const std::string& S) {
    return !S.empty() && S.size() <= 10 &&
           std::all_of(S.begin(), S.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// A temporary's parts: the text before ".<pid>-<n>.tmp", and the process id.
struct TTemporary {
    std::string Stem;
    pid_t Pid = 0;
};

// Splits from the right: for ".a.b.123-7.tmp" the body is ".a.b.123-7", Dash is its last '-', Dot
// the last '.' before it, so the stem is ".a.b" and the pid 123. A dot at position 0 is refused,
// so the stem is never empty.
bool ParseTemporary(const std::string& Entry, TTemporary& Parsed) {
    if (Entry.size() <= kSuffix.size() ||
        Entry.compare(Entry.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
        return false;
    }
    const std::string Body = Entry.substr(0, Entry.size() - kSuffix.size());
    const std::size_t Dash = Body.rfind('-');
    const std::size_t Dot = Dash == std::string::npos ? Dash : Body.rfind('.', Dash);
    if (Dot == std::string::npos || Dot == 0 || !AllDigits(Body.substr(Dash + 1)) ||
        !AllDigits(Body.substr(Dot + 1, Dash - Dot - 1))) {
        return false;
    }
    const long long Pid = std::stoll(Body.substr(Dot + 1, Dash - Dot - 1));
    // Zero and values beyond the 32-bit range are refused, so the cast to pid_t keeps the number
    // and kill never receives 0.
    if (Pid <= 0 || Pid > INT32_MAX) {
        return false;
    }
    Parsed.Stem = Body.substr(0, Dot);
    Parsed.Pid = static_cast<pid_t>(Pid);
    return true;
}

bool IsRunning(pid_t Pid) {
    // EPERM means a process with that id exists but belongs to another user, so it counts as
    // running; any other failure of kill counts as gone.
    return Pid == getpid() || kill(Pid, 0) == 0 || errno == EPERM;
}

bool SameTime(const timespec& A, const timespec& B) {
    return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec;
}

// What this process knows of one folder: its times as they stood after its own last
// change or listing, and the temporaries found there, by the stem they carry.
struct TFolderRecord {
    dev_t Dev = 0;
    ino_t Ino = 0;
    timespec Modified{};
    timespec Changed{};
    // FClock's value at this folder's last RemoveStale; Add evicts the record with the smallest
    // one.
    std::uint64_t LastUse = 0;
    std::unordered_map<std::string, std::vector<std::string>> ByStem;
};

class TTemporaries {
public:
    void RemoveStale(int Folder, const std::string& Name);
    void NoteChange(int Folder);

private:
    TFolderRecord* Find(const struct stat& St);
    TFolderRecord& Add(const struct stat& St);
    static void List(int Folder, TFolderRecord& Record);
    static void Remember(TFolderRecord& Record, const struct stat& St);

    std::uint64_t FClock = 0;
    std::vector<std::unique_ptr<TFolderRecord>> FFolders;
};

TFolderRecord* TTemporaries::Find(const struct stat& St) {
    const auto It = std::find_if(FFolders.begin(), FFolders.end(), [&](const auto& R) {
        return R->Dev == St.st_dev && R->Ino == St.st_ino;
    });
    return It == FFolders.end() ? nullptr : It->get();
}

TFolderRecord& TTemporaries::Add(const struct stat& St) {
    // Once 16 records exist, the least recently used one is dropped before the new one is added.
    if (FFolders.size() >= kMaxFolders) {
        FFolders.erase(
            std::min_element(FFolders.begin(), FFolders.end(),
                             [](const auto& A, const auto& B) { return A->LastUse < B->LastUse; }));
    }
    auto Record = std::make_unique<TFolderRecord>();
    Record->Dev = St.st_dev;
    Record->Ino = St.st_ino;
    FFolders.push_back(std::move(Record));
    return *FFolders.back();
}

void TTemporaries::Remember(TFolderRecord& Record, const struct stat& St) {
    Record.Modified = St.st_mtim;
    Record.Changed = St.st_ctim;
}

void TTemporaries::List(int Folder, TFolderRecord& Record) {
    Record.ByStem.clear();
    // A folder that cannot be listed leaves the map empty.
    for (const std::string& Entry : ListFolder(Folder).value_or(std::vector<std::string>())) {
        TTemporary Parsed;
        if (ParseTemporary(Entry, Parsed)) {
            Record.ByStem[Parsed.Stem].push_back(Entry);
        }
    }
}

void TTemporaries::RemoveStale(int Folder, const std::string& Name) {
    struct stat St;
    if (fstat(Folder, &St) != 0) {
        return;
    }
    TFolderRecord* Record = Find(St);
    // A folder not yet recorded, or whose times moved since this process last looked, is listed
    // afresh; otherwise the stored entries are used.
    if (Record == nullptr || !SameTime(Record->Modified, St.st_mtim) ||
        !SameTime(Record->Changed, St.st_ctim)) {
        if (Record == nullptr) {
            Record = &Add(St);
        }
        // The times from before the listing: a change during it shows as a change next time.
        Remember(*Record, St);
        List(Folder, *Record);
    }
    Record->LastUse = ++FClock;
    // The stem of this version's temporaries, and the whole name in the earlier form.
    for (const std::string& Stem : {"." + CutName(Name), Name}) {
        const auto Found = Record->ByStem.find(Stem);
        if (Found == Record->ByStem.end()) {
            continue;
        }
        std::vector<std::string> Kept;
        for (const std::string& Entry : Found->second) {
            TTemporary Parsed;
            struct stat Status;
            if (!ParseTemporary(Entry, Parsed) ||
                fstatat(Folder, Entry.c_str(), &Status, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(Status.st_mode)) {
                continue; // gone, or not a file of ours
            }
            // An entry whose process still runs, or one that could not be removed, stays in the
            // record; entries that vanished or are not regular files are dropped.
            if (IsRunning(Parsed.Pid) || unlinkat(Folder, Entry.c_str(), 0) != 0) {
                Kept.push_back(Entry);
            }
        }
        if (Kept.empty()) {
            Record->ByStem.erase(Found);
        } else {
            Found->second = std::move(Kept);
        }
    }
}

void TTemporaries::NoteChange(int Folder) {
    struct stat St;
    if (fstat(Folder, &St) != 0) {
        return;
    }
    // Only a folder that already has a record is updated; an unknown folder gets its record at its
    // next RemoveStale.
    if (TFolderRecord* Record = Find(St)) {
        Remember(*Record, St);
    }
}

// One thread (NewFile.h).
TTemporaries& Temporaries() {
    static TTemporaries Instance;
    return Instance;
}

} // namespace

std::string TemporaryName(const std::string& Name, unsigned Serial) {
    // The part "." + CutName(Name) is the stem RemoveStale looks up for this name.
    return "." + CutName(Name) + "." + std::to_string(getpid()) + "-" + std::to_string(Serial) +
           kSuffix;
}

void RemoveStaleTemporaries(int Folder, const std::string& Name) {
    Temporaries().RemoveStale(Folder, Name);
}

void NoteOwnChange(int Folder) {
    Temporaries().NoteChange(Folder);
}
