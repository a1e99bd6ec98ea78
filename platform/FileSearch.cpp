#include "FileSearch.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string_view>

#include "DosDateTime.h"
#include "FileAttr.h"
#include "FileSystem.h"
#include "FolderCalls.h"
#include "FolderIndex.h"
#include "PinnedFolder.h"
#include "Utf8.h"

namespace {

// The characters of a text as upper-cased code points (invalid bytes as negatives).
std::vector<long> UpperChars(std::string_view S) {
    std::vector<long> Out;
    Out.reserve(S.size());
    for (std::size_t Pos = 0; Pos < S.size();) {
        const Utf8Char C = DecodeUtf8(S, Pos);
        Out.push_back(UpperChar(C.Code));
        Pos += C.Length;
    }
    return Out;
}

// "*" and "?" matching with one backtracking point per star: linear in practice.
bool MatchChars(const std::vector<long>& Name, const std::vector<long>& Pattern,
                std::size_t PatternLength) {
    std::size_t N = 0;
    std::size_t P = 0;
    std::size_t StarP = std::string::npos;
    std::size_t StarN = 0;
    while (N < Name.size()) {
        if (P < PatternLength && Pattern[P] == '*') {
            StarP = P++;
            StarN = N;
        } else if (P < PatternLength && (Pattern[P] == '?' || Pattern[P] == Name[N])) {
            ++P;
            ++N;
        } else if (StarP != std::string::npos) {
            P = StarP + 1;
            N = ++StarN;
        } else {
            return false;
        }
    }
    while (P < PatternLength && Pattern[P] == '*') {
        ++P;
    }
    return P == PatternLength;
}

// Appends the entry Name of the open folder Folder when it can be looked at and the folder
// filter lets it pass.
void Report(std::vector<TSearchRec>& Result, int Folder, const std::string& Name,
            bool WithFolders) {
    struct stat St;
    if (!StatEntry(Folder, Name, St)) {
        return; // gone between the listing and the look
    }
    const bool IsFolder = S_ISDIR(St.st_mode);
    if (IsFolder && !WithFolders) {
        return;
    }
    TSearchRec Rec;
    Rec.Name = Name;
    Rec.Size = IsFolder ? 0 : static_cast<std::int64_t>(St.st_size);
    Rec.SizeLow = static_cast<std::int32_t>(static_cast<std::uint32_t>(Rec.Size));
    Rec.Time = UnixTimeToPacked(St.st_mtime);
    Rec.Attr = AttrFromStat(Name, St);
    Result.push_back(std::move(Rec));
}

// A name without wildcards matches at most the few entries that differ from it only in
// letter case. When the folder index shows at most one of them, that one alone is what
// the listing would report, so it is looked at without listing. With two or more, the
// listing's order decides which comes first, and only the listing knows it.
bool SearchExactName(std::vector<TSearchRec>& Result, int Folder, const std::string& Mask,
                     bool WithFolders) {
    if (Mask.find_first_of("*?") != std::string::npos) {
        return false;
    }
    const std::optional<std::vector<std::string>> Variants = CaseVariants(Folder, Mask);
    if (!Variants) {
        return false;
    }
    const std::string* Match = nullptr;
    for (const std::string& Name : *Variants) {
        if (MatchesMask(Name, Mask)) {
            if (Match != nullptr) {
                return false;
            }
            Match = &Name;
        }
    }
    if (Match != nullptr) {
        Report(Result, Folder, *Match, WithFolders);
    }
    return true;
}

std::vector<TSearchRec> Search(const std::string& Pattern, bool WithFolders) {
    std::vector<TSearchRec> Result;
    const std::string Mask = ExtractFileName(Pattern);
    if (Mask.empty()) {
        return Result;
    }
    // The folder opened once: the listing and every look are of that very folder.
    const std::string Folder = ExtractFilePath(Pattern);
    const int Fd = OpenUnderPins(Folder.empty() ? std::string(".") : Folder,
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0) {
        return Result;
    }
    if (!SearchExactName(Result, Fd, Mask, WithFolders)) {
        for (const std::string& Name : ListFolder(Fd).value_or(std::vector<std::string>())) {
            if (MatchesMask(Name, Mask)) {
                Report(Result, Fd, Name, WithFolders);
            }
        }
    }
    close(Fd);
    return Result;
}

} // namespace

bool MatchesMask(const std::string& Name, const std::string& Pattern) {
    const std::vector<long> N = UpperChars(Name);
    const std::vector<long> P = UpperChars(Pattern);
    if (MatchChars(N, P, P.size())) {
        return true;
    }
    // A final ".*" may also match the end of the name.
    const std::size_t Len = P.size();
    return Len >= 2 && P[Len - 2] == '.' && P[Len - 1] == '*' && MatchChars(N, P, Len - 2);
}

std::vector<TSearchRec> FindFiles(const std::string& Pattern) {
    return Search(Pattern, false);
}

std::vector<TSearchRec> FindEntries(const std::string& Pattern) {
    return Search(Pattern, true);
}

bool FileExists(const std::string& Name) {
    const std::vector<TSearchRec> Entries = FindEntries(Name);
    return !Entries.empty() && (Entries.front().Attr & faDirectory) == 0;
}
