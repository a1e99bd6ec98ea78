#include "clsDir.h"

#include <algorithm>
#include <unordered_map>

#include "Exceptions.h"
#include "FileSearch.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "NewFile.h"
#include "PinnedFolder.h"
#include "TextUtils.h"

namespace {

bool IsTrimmed(char C) {
    return static_cast<unsigned char>(C) <= 32;
}

std::string TrimControls(const std::string& S) {
    std::size_t Begin = 0;
    std::size_t End = S.size();
    while (Begin < End && IsTrimmed(S[Begin])) {
        ++Begin;
    }
    while (End > Begin && IsTrimmed(S[End - 1])) {
        --End;
    }
    return S.substr(Begin, End - Begin);
}

// The lines of a description file (see SplitLines); a NUL byte ends the text.
std::vector<std::string> DescriptionLines(std::string Text) {
    const std::size_t Nul = Text.find('\0');
    if (Nul != std::string::npos) {
        Text.resize(Nul);
    }
    return SplitLines(Text);
}

// The description file Name in Folder as it stands on disk; empty when there is none.
// The file's name is compared without regard to case elsewhere in the system, so a file
// whose name differs from Name only in case is the description file when no file (a
// folder does not count) of exactly that name exists. Folder is empty or ends with "/".
std::string ExistingDescFile(const std::string& Folder, const std::string& Name) {
    const std::string Exact = Folder + Name;
    if (Name.find_first_of("*?") != std::string::npos) {
        return FileExists(Exact) ? Exact : std::string();
    }
    const std::int32_t Attr = FileGetAttr(Exact);
    if (Attr >= 0 && (Attr & faDirectory) == 0) {
        return Exact;
    }
    const std::vector<TSearchRec> Files = FindFiles(Exact);
    return Files.empty() ? std::string() : Folder + Files.front().Name;
}

// What FindFile compares: the file-name part, letter case ignored.
std::string NameKey(const std::string& Name) {
    return UpperFileName(ExtractFileName(Name));
}

int CompareBytes(const std::string& A, const std::string& B) {
    const int C = A.compare(B); // char_traits<char>::compare orders bytes as unsigned
    return C < 0 ? -1 : C > 0 ? 1 : 0;
}

int CompareInts(std::int32_t A, std::int32_t B) {
    return A < B ? -1 : A > B ? 1 : 0;
}

} // namespace

CDir::CDir(const std::string& Dir, const std::string& Masks, const std::string& DescFile)
    : FFolder(std::make_unique<TPinnedFolder>(Dir, TPinnedFolder::TLastStep::Follow)), FDir(Dir),
      FMasks(Masks), FDescFile(DescFile) {
    // A folder that is not there is looked up by its name, as ever.
    if (!FFolder->IsOpen()) {
        FFolder.reset();
    }
    Load();
}

CDir::~CDir() {
    Clear();
}

int CDir::Count() const {
    return static_cast<int>(FList.size());
}

CFile& CDir::Items(int Index) const {
    if (Index < 0 || Index >= Count()) {
        throw EListError(Index);
    }
    return *FList[static_cast<std::size_t>(Index)];
}

int CDir::FindFile(const std::string& Name) const {
    const std::string Key = NameKey(Name);
    for (std::size_t I = 0; I < FList.size(); ++I) {
        if (NameKey(FList[I]->FFileName) == Key) {
            return static_cast<int>(I);
        }
    }
    return -1;
}

void CDir::Sort(SortKind Kind) {
    FSortKind = Kind;
    if (Kind < 1 || Kind > 8 || FList.empty()) {
        return;
    }
    // Kinds 1 and 2 compare upper-cased names: compute each key once.
    std::vector<std::pair<std::string, std::unique_ptr<CFile>>> Keyed;
    Keyed.reserve(FList.size());
    for (auto& File : FList) {
        std::string Key = Kind <= 2 ? UpperText(File->FFileName) : std::string();
        Keyed.emplace_back(std::move(Key), std::move(File));
    }
    const auto Compare = [Kind](const auto& A, const auto& B) {
        const CFile& X = *A.second;
        const CFile& Y = *B.second;
        switch (Kind) {
        case 1:
            return CompareBytes(A.first, B.first);
        case 2:
            return -CompareBytes(A.first, B.first);
        case 3:
            return CompareInts(X.FSize, Y.FSize);
        case 4:
            return -CompareInts(X.FSize, Y.FSize);
        case 5:
            return CompareInts(X.FTime, Y.FTime);
        case 6:
            return -CompareInts(X.FTime, Y.FTime);
        case 7:
            return CompareBytes(X.FThumbFileName, Y.FThumbFileName);
        default:
            return CompareBytes(X.FHtmlFileName, Y.FHtmlFileName);
        }
    };
    std::sort(Keyed.begin(), Keyed.end(),
              [&Compare](const auto& A, const auto& B) { return Compare(A, B) < 0; });
    for (std::size_t I = 0; I < Keyed.size(); ++I) {
        FList[I] = std::move(Keyed[I].second);
    }
}

bool CDir::SaveDescriptions(const std::string& FileName) const {
    std::string Content;
    for (const auto& File : FList) {
        if (!File->FDescription.empty()) {
            Content += ExtractFileName(File->FFileName) + "|" + File->FDescription + "\r\n";
        }
    }
    const std::string Folder = FDir + "/";
    std::string Target = ExistingDescFile(Folder, FileName);
    if (Target.empty()) {
        Target = Folder + FileName;
    }
    // A new file that replaces the old one only when complete: a failed save leaves the
    // previous file whole. A folder, a special file or a read-only file of that name
    // (the emulated attribute protects it as Windows would) refuses the save.
    try {
        TNewFile File(Target);
        File.WriteText(Content);
        File.Flush();
        File.Commit();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void CDir::Load() {
    FList.clear();
    const TCurrentDirKeeper Restore;
    if (!SetCurrentDir(FDir)) {
        return;
    }
    std::string Rest = FMasks;
    while (!Rest.empty()) {
        const std::string Mask = TrimControls(FirstToken(Rest, '|'));
        if (!Mask.empty()) {
            AddFiles(Mask);
        }
        Rest = RemoveFirstToken(Rest, '|');
    }
    ReadDescriptions();
}

void CDir::AddFiles(const std::string& Mask) {
    const std::string Folder = IncludeTrailingSlash(GetCurrentDir());
    for (const TSearchRec& Rec : FindFiles(Mask)) {
        auto File = std::make_unique<CFile>();
        File->FFileName = Folder + Rec.Name;
        File->FSize = Rec.SizeLow;
        File->FTime = Rec.Time;
        File->FAttr = Rec.Attr;
        FList.push_back(std::move(File));
    }
}

void CDir::ReadDescriptions() {
    const std::string Path =
        FDescFile.empty() ? std::string() : ExistingDescFile(std::string(), FDescFile);
    if (Path.empty()) {
        return;
    }
    // Only a regular file (the one kind that carries the archive bit) is opened: a named
    // pipe would wait for a writer and a device might never end.
    if ((FileGetAttr(Path) & faArchive) == 0) {
        throw EFOpenError(Path);
    }
    std::string Text;
    {
        TFileStream Stream(Path);
        Text = Stream.ReadRest();
    }
    // FindFile's answer for every line, from one table of the names instead of a pass
    // over the list per line: the first file of each upper-case name.
    std::unordered_map<std::string, std::size_t> First;
    First.reserve(FList.size());
    for (std::size_t I = 0; I < FList.size(); ++I) {
        First.emplace(NameKey(FList[I]->FFileName), I);
    }
    for (const std::string& Line : DescriptionLines(std::move(Text))) {
        const auto Found = First.find(NameKey(DescLineName(Line)));
        if (Found != First.end()) {
            FList[Found->second]->FDescription = DescLineText(Line);
        }
    }
}

void CDir::Clear() {
    FList.clear();
}

std::string FirstToken(const std::string& S, char Sep) {
    const std::size_t Pos = S.find(Sep);
    return Pos == std::string::npos ? S : S.substr(0, Pos);
}

std::string RemoveFirstToken(const std::string& S, char Sep) {
    const std::size_t Pos = S.find(Sep);
    return Pos == std::string::npos ? std::string() : S.substr(Pos + 1);
}

std::string DescLineName(const std::string& Line) {
    const std::size_t Pos = Line.find('|');
    return Pos == std::string::npos ? std::string() : Line.substr(0, Pos);
}

std::string DescLineText(const std::string& Line) {
    const std::size_t Pos = Line.find('|');
    return Pos == std::string::npos ? Line : Line.substr(Pos + 1);
}
