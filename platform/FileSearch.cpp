#include "FileSearch.h"

#include <dirent.h>

#include <memory>
#include <optional>
#include <string_view>

#include "DosDateTime.h"
#include "FileAttr.h"
#include "FileSystem.h"
#include "FolderIndex.h"
#include "Utf8.h"

namespace {

// The characters of a text as upper-cased code points (invalid bytes as negatives).
std::vector<long> UpperChars(std::string_view s) {
    std::vector<long> out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        const Utf8Char c = DecodeUtf8(s, pos);
        out.push_back(UpperChar(c.Code));
        pos += c.Length;
    }
    return out;
}

// "*" and "?" matching with one backtracking point per star: linear in practice.
bool MatchChars(const std::vector<long>& name, const std::vector<long>& pattern,
                std::size_t patternLength) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < patternLength && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < patternLength && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < patternLength && pattern[p] == '*') {
        ++p;
    }
    return p == patternLength;
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

// Appends the entry Name of Folder when it can be looked at and the folder filter lets
// it pass.
void Report(std::vector<TSearchRec>& result, const std::string& folder, const std::string& name,
            bool withFolders) {
    struct stat st;
    if (!StatEntry(folder + name, st)) {
        return; // gone between the listing and the look
    }
    const bool isFolder = S_ISDIR(st.st_mode);
    if (isFolder && !withFolders) {
        return;
    }
    TSearchRec rec;
    rec.Name = name;
    rec.Size = isFolder ? 0 : static_cast<std::int64_t>(st.st_size);
    rec.SizeLow = static_cast<std::int32_t>(static_cast<std::uint32_t>(rec.Size));
    rec.Time = UnixTimeToPacked(st.st_mtime);
    rec.Attr = AttrFromStat(name, st);
    result.push_back(std::move(rec));
}

// A name without wildcards matches at most the few entries that differ from it only in
// letter case. When the folder index shows at most one of them, that one alone is what
// the listing would report, so it is looked at without listing. With two or more, the
// listing's order decides which comes first, and only the listing knows it.
bool SearchExactName(std::vector<TSearchRec>& result, const std::string& folder,
                     const std::string& mask, bool withFolders) {
    if (mask.find_first_of("*?") != std::string::npos) {
        return false;
    }
    const std::optional<std::vector<std::string>> variants = CaseVariants(folder, mask);
    if (!variants) {
        return false;
    }
    const std::string* match = nullptr;
    for (const std::string& name : *variants) {
        if (MatchesMask(name, mask)) {
            if (match != nullptr) {
                return false;
            }
            match = &name;
        }
    }
    if (match != nullptr) {
        Report(result, folder, *match, withFolders);
    }
    return true;
}

std::vector<TSearchRec> Search(const std::string& pattern, bool withFolders) {
    std::vector<TSearchRec> result;
    const std::string folder = ExtractFilePath(pattern);
    const std::string mask = ExtractFileName(pattern);
    if (mask.empty() || SearchExactName(result, folder, mask, withFolders)) {
        return result;
    }
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) {
        return result;
    }
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && MatchesMask(name, mask)) {
            Report(result, folder, name, withFolders);
        }
    }
    return result;
}

} // namespace

bool MatchesMask(const std::string& name, const std::string& pattern) {
    const std::vector<long> n = UpperChars(name);
    const std::vector<long> p = UpperChars(pattern);
    if (MatchChars(n, p, p.size())) {
        return true;
    }
    // A final ".*" may also match the end of the name.
    const std::size_t len = p.size();
    return len >= 2 && p[len - 2] == '.' && p[len - 1] == '*' && MatchChars(n, p, len - 2);
}

std::vector<TSearchRec> FindFiles(const std::string& pattern) {
    return Search(pattern, false);
}

std::vector<TSearchRec> FindEntries(const std::string& pattern) {
    return Search(pattern, true);
}

bool FileExists(const std::string& name) {
    const std::vector<TSearchRec> entries = FindEntries(name);
    return !entries.empty() && (entries.front().Attr & faDirectory) == 0;
}
