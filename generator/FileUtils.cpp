#include "FileUtils.h"

#include "Exceptions.h"
#include "FileSearch.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "NewFile.h"
#include "OpenFolder.h"
#include "UrlUtils.h"
#include "Utf8.h"
#include "clsDir.h"

#include <memory>
#include <vector>

namespace {

// Folder part + base name + "*" + extension; '' when the base name is empty.
std::string PrefixPattern(const std::string& Path) {
    const std::string Base = ExtractBaseName(Path);
    if (Base.empty()) {
        return "";
    }
    return ExtractFilePath(Path) + Base + "*" + ExtractFileExt(Path);
}

} // namespace

std::string ExtractFileExt(const std::string& Path) {
    const std::string Name = ExtractFileName(Path);
    const auto Dot = Name.rfind('.');
    return Dot == std::string::npos ? "" : Name.substr(Dot);
}

std::string ExtractBaseName(const std::string& Path) {
    const std::string Name = ExtractFileName(Path);
    return Name.substr(0, Name.size() - ExtractFileExt(Name).size());
}

bool IsValidFileNameChar(char32_t C) {
    if ((C >= U'0' && C <= U'9') || (C >= U'A' && C <= U'Z') || (C >= U'a' && C <= U'z')) {
        return true;
    }
    switch (C) {
    case U'_':
    case U'.':
    case U'^':
    case U'$':
    case U'~':
    case U'!':
    case U'#':
    case U'%':
    case U'&':
    case U'-':
    case U'{':
    case U'}':
    case U'@':
    case U'(':
    case U')':
    case U'\'':
    case U'`':
    case U' ':
    case 0xE5:
    case 0xE4:
    case 0xF6:
    case 0xC5:
    case 0xC4:
    case 0xD6:
        return true;
    default:
        return false;
    }
}

bool IsValidFileName(const std::string& S) {
    for (std::size_t Pos = 0; Pos < S.size();) {
        const Utf8Char C = DecodeUtf8(S, Pos);
        if (C.Code < 0 || !IsValidFileNameChar(static_cast<char32_t>(C.Code))) {
            return false;
        }
        Pos += C.Length;
    }
    return true;
}

std::int32_t FileSizeOf(const std::string& Path) {
    const std::vector<TSearchRec> Found = FindFiles(Path);
    return Found.empty() ? 0 : Found.front().SizeLow;
}

std::string PathToUrl(const std::string& Path) {
    return UrlEncode(Path);
}

std::string MakeUniqueFileName(const std::string& FileName) {
    const std::string Stem = ExtractFilePath(FileName) + ExtractBaseName(FileName);
    const std::string Ext = ExtractFileExt(FileName);
    std::string Candidate = FileName;
    for (long long N = 1; FileExists(Candidate); ++N) {
        Candidate = Stem + " (" + std::to_string(N) + ")" + Ext;
    }
    return Candidate;
}

bool IsDirectoryWritable(const std::string& Dir) {
    const std::string Probe = ExtractFileName(MakeUniqueFileName(AddBackslash(Dir) + "tmp.tmp"));
    // Made and deleted in the one folder opened: a new file only (never an existing one,
    // never through a link left under the probe's name), and the delete cannot reach
    // another folder swapped in meanwhile.
    const TOpenFolder Folder = TOpenFolder::Resolved(Dir);
    if (!Folder.CreateEmptyFile(Probe)) {
        return false;
    }
    Folder.DeleteFile(Probe);
    return true;
}

bool DeleteDirFiles(const std::string& Dir) {
    // Opened once, never through a link: a folder reached through one lies outside the
    // album, and one swapped in later is not this folder. A folder that cannot be entered
    // lists nothing.
    const TOpenFolder Folder(Dir);
    if (!Folder.IsOpen()) {
        return !Folder.IsLink();
    }
    // The listing (which reads the description file, and raises as it does) is of that
    // very folder, and so is every delete.
    const CDir Listing(Folder.Path(), "*.*", kDescriptionFileName);
    bool Result = true;
    for (int I = 0; I < Listing.Count(); ++I) {
        if (!Folder.DeleteFile(ExtractFileName(Listing.Items(I).FFileName))) {
            Result = false;
        }
    }
    return Result;
}

void CopyFileTo(const std::string& Src, const std::string& Dst) {
    const std::string FullDst = ExpandFileName(Dst);
    std::vector<char> Buffer(kCopyBufSize);
    TFileStream In(Src);
    // Windows refuses to copy a file onto itself through the sharing rules.
    if (SameFile(Src, FullDst)) {
        throw EFCreateError(FullDst);
    }
    TNewFile Out(FullDst);
    // ReadSome raises on a failed read, so a short read is the end of the file; a failed
    // write raises here. Either way the copy never takes Dst's place.
    for (;;) {
        const std::size_t Count = In.ReadSome(Buffer.data(), kCopyBufSize);
        Out.Write(Buffer.data(), Count);
        if (Count < kCopyBufSize) {
            break;
        }
    }
    // Date, then attributes, on the copy itself before it takes its name; neither reports.
    // As cp without -p: the copy belongs to whoever runs the program, so it never carries
    // the setuid, setgid or sticky bit of a file someone else owns.
    Out.SetDate(In.Age());
    Out.SetPermissions(In.Permissions() & 0777);
    In.Close();
    Out.Commit();
}

bool PrefixedFilesExist(const std::string& Path) {
    const std::string Pattern = PrefixPattern(Path);
    return !Pattern.empty() && !FindFiles(Pattern).empty();
}

bool DeletePrefixedFiles(const std::string& Path) {
    const std::string Pattern = PrefixPattern(Path);
    if (Pattern.empty()) {
        return true;
    }
    // The folder the user named, resolved once; listed and emptied relative to it, so
    // that only its own files are ever deleted. Folders are skipped as the file search
    // skips them.
    const TOpenFolder Folder = TOpenFolder::Resolved(ExtractFilePath(Path));
    const std::string Mask = ExtractFileName(Pattern);
    bool Result = true;
    for (const std::string& Name : Folder.Names()) {
        if (MatchesMask(Name, Mask) && !Folder.IsFolder(Name) && !Folder.DeleteFile(Name)) {
            Result = false;
        }
    }
    return Result;
}

bool AnyFileExists(const std::string& Masks) {
    std::string Rest = Masks;
    bool Result = false;
    while (!Rest.empty() && !Result) {
        const std::string Mask = FirstToken(Rest, '|');
        Result = !Mask.empty() && FileExists(Mask);
        Rest = RemoveFirstToken(Rest, '|');
    }
    return Result;
}
