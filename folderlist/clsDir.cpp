#include "clsDir.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "Exceptions.h"
#include "FileSearch.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "TextUtils.h"

namespace {

// Restores the remembered current directory on every way out of the listing. The folder
// is held open, so that it is found again even when its name no longer leads to it (a
// folder removed while current has no name); its name is the fallback.
class CurrentDirGuard {
public:
    CurrentDirGuard()
        : FSaved(GetCurrentDir()), FHandle(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    ~CurrentDirGuard() {
        if (FHandle < 0 || fchdir(FHandle) != 0) {
            SetCurrentDir(FSaved);
        }
        if (FHandle >= 0) {
            close(FHandle);
        }
    }
    CurrentDirGuard(const CurrentDirGuard&) = delete;
    CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

private:
    std::string FSaved;
    int FHandle;
};

bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string TrimControls(const std::string& s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && IsTrimmed(s[begin])) {
        ++begin;
    }
    while (end > begin && IsTrimmed(s[end - 1])) {
        --end;
    }
    return s.substr(begin, end - begin);
}

// The lines of a description file (see SplitLines); a NUL byte ends the text.
std::vector<std::string> DescriptionLines(std::string text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        text.resize(nul);
    }
    return SplitLines(text);
}

// The description file Name in Folder as it stands on disk; empty when there is none.
// The file's name is compared without regard to case elsewhere in the system, so a file
// whose name differs from Name only in case is the description file when no file (a
// folder does not count) of exactly that name exists. Folder is empty or ends with "/".
std::string ExistingDescFile(const std::string& folder, const std::string& name) {
    const std::string exact = folder + name;
    if (name.find_first_of("*?") != std::string::npos) {
        return FileExists(exact) ? exact : std::string();
    }
    const std::int32_t attr = FileGetAttr(exact);
    if (attr >= 0 && (attr & faDirectory) == 0) {
        return exact;
    }
    const std::vector<TSearchRec> files = FindFiles(exact);
    return files.empty() ? std::string() : folder + files.front().Name;
}

// What FindFile compares: the file-name part, letter case ignored.
std::string NameKey(const std::string& name) {
    return UpperFileName(ExtractFileName(name));
}

int CompareBytes(const std::string& a, const std::string& b) {
    const int c = a.compare(b); // char_traits<char>::compare orders bytes as unsigned
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CompareInts(std::int32_t a, std::int32_t b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

CDir::CDir(const std::string& dir, const std::string& masks, const std::string& descFile)
    : FDir(dir), FMasks(masks), FDescFile(descFile) {
    Load();
}

CDir::~CDir() {
    Clear();
}

int CDir::Count() const {
    return static_cast<int>(FList.size());
}

CFile& CDir::Items(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError(index);
    }
    return *FList[static_cast<std::size_t>(index)];
}

int CDir::FindFile(const std::string& name) const {
    const std::string key = NameKey(name);
    for (std::size_t i = 0; i < FList.size(); ++i) {
        if (NameKey(FList[i]->FFileName) == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CDir::Sort(SortKind kind) {
    FSortKind = kind;
    if (kind < 1 || kind > 8 || FList.empty()) {
        return;
    }
    // Kinds 1 and 2 compare upper-cased names: compute each key once.
    std::vector<std::pair<std::string, std::unique_ptr<CFile>>> keyed;
    keyed.reserve(FList.size());
    for (auto& file : FList) {
        std::string key = kind <= 2 ? UpperText(file->FFileName) : std::string();
        keyed.emplace_back(std::move(key), std::move(file));
    }
    const auto compare = [kind](const auto& a, const auto& b) {
        const CFile& x = *a.second;
        const CFile& y = *b.second;
        switch (kind) {
        case 1:
            return CompareBytes(a.first, b.first);
        case 2:
            return -CompareBytes(a.first, b.first);
        case 3:
            return CompareInts(x.FSize, y.FSize);
        case 4:
            return -CompareInts(x.FSize, y.FSize);
        case 5:
            return CompareInts(x.FTime, y.FTime);
        case 6:
            return -CompareInts(x.FTime, y.FTime);
        case 7:
            return CompareBytes(x.FThumbFileName, y.FThumbFileName);
        default:
            return CompareBytes(x.FHtmlFileName, y.FHtmlFileName);
        }
    };
    std::sort(keyed.begin(), keyed.end(),
              [&compare](const auto& a, const auto& b) { return compare(a, b) < 0; });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        FList[i] = std::move(keyed[i].second);
    }
}

bool CDir::SaveDescriptions(const std::string& fileName) const {
    std::string content;
    for (const auto& file : FList) {
        if (!file->FDescription.empty()) {
            content += ExtractFileName(file->FFileName) + "|" + file->FDescription + "\r\n";
        }
    }
    const std::string folder = FDir + "/";
    std::string target = ExistingDescFile(folder, fileName);
    if (target.empty()) {
        target = folder + fileName;
    }
    const std::int32_t attr = FileGetAttr(target);
    const bool existed = attr >= 0;
    // The emulated read-only attribute protects the file as Windows would.
    if (existed && ((attr & faDirectory) != 0 || IsReadOnlyFile(target))) {
        return false;
    }
    static std::atomic<unsigned> serial{0};
    std::string temp;
    try {
        std::unique_ptr<TFileStream> stream;
        for (int attempt = 0; !stream; ++attempt) {
            temp =
                target + "." + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
            try {
                stream = std::make_unique<TFileStream>(temp, TFileStream::Mode::CreateNew);
            } catch (const EFCreateError&) {
                if (attempt >= 100 || FileGetAttr(temp) < 0) {
                    temp.clear(); // not ours: the folder refuses new files
                    return false;
                }
            }
        }
        stream->WriteText(content);
        stream->Flush();
        stream->Close();
        if (existed) {
            CopyFileAttributes(target, temp); // keep the old file's permissions
        }
        if (!ReplaceFile(temp, target)) {
            DeleteFile(temp);
            return false;
        }
        return true;
    } catch (const Exception&) {
        if (!temp.empty()) {
            DeleteFile(temp);
        }
        return false;
    }
}

void CDir::Load() {
    FList.clear();
    CurrentDirGuard restore;
    if (!SetCurrentDir(FDir)) {
        return;
    }
    std::string rest = FMasks;
    while (!rest.empty()) {
        const std::string mask = TrimControls(FirstToken(rest, '|'));
        if (!mask.empty()) {
            AddFiles(mask);
        }
        rest = RemoveFirstToken(rest, '|');
    }
    ReadDescriptions();
}

void CDir::AddFiles(const std::string& mask) {
    const std::string folder = IncludeTrailingSlash(GetCurrentDir());
    for (const TSearchRec& rec : FindFiles(mask)) {
        auto file = std::make_unique<CFile>();
        file->FFileName = folder + rec.Name;
        file->FSize = rec.SizeLow;
        file->FTime = rec.Time;
        file->FAttr = rec.Attr;
        FList.push_back(std::move(file));
    }
}

void CDir::ReadDescriptions() {
    const std::string path =
        FDescFile.empty() ? std::string() : ExistingDescFile(std::string(), FDescFile);
    if (path.empty()) {
        return;
    }
    // Only a regular file (the one kind that carries the archive bit) is opened: a named
    // pipe would wait for a writer and a device might never end.
    if ((FileGetAttr(path) & faArchive) == 0) {
        throw EFOpenError(path);
    }
    std::string text;
    {
        TFileStream stream(path, TFileStream::Mode::OpenRead);
        text = stream.ReadRest();
    }
    // FindFile's answer for every line, from one table of the names instead of a pass
    // over the list per line: the first file of each upper-case name.
    std::unordered_map<std::string, std::size_t> first;
    first.reserve(FList.size());
    for (std::size_t i = 0; i < FList.size(); ++i) {
        first.emplace(NameKey(FList[i]->FFileName), i);
    }
    for (const std::string& line : DescriptionLines(std::move(text))) {
        const auto found = first.find(NameKey(DescLineName(line)));
        if (found != first.end()) {
            FList[found->second]->FDescription = DescLineText(line);
        }
    }
}

void CDir::Clear() {
    FList.clear();
}

std::string FirstToken(const std::string& s, char sep) {
    const std::size_t pos = s.find(sep);
    return pos == std::string::npos ? s : s.substr(0, pos);
}

std::string RemoveFirstToken(const std::string& s, char sep) {
    const std::size_t pos = s.find(sep);
    return pos == std::string::npos ? std::string() : s.substr(pos + 1);
}

std::string DescLineName(const std::string& line) {
    const std::size_t pos = line.find('|');
    return pos == std::string::npos ? std::string() : line.substr(0, pos);
}

std::string DescLineText(const std::string& line) {
    const std::size_t pos = line.find('|');
    return pos == std::string::npos ? line : line.substr(pos + 1);
}
