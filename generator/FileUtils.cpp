#include "FileUtils.h"

#include "Exceptions.h"
#include "FileSearch.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "UrlUtils.h"
#include "Utf8.h"
#include "clsDir.h"

#include <sys/stat.h>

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

bool SameFile(const std::string& A, const std::string& B) {
    struct stat SA{};
    struct stat SB{};
    return ::stat(A.c_str(), &SA) == 0 && ::stat(B.c_str(), &SB) == 0 && SA.st_dev == SB.st_dev &&
           SA.st_ino == SB.st_ino;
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
    const std::string Probe = MakeUniqueFileName(AddBackslash(Dir) + "tmp.tmp");
    try {
        // A new file only: never empties a file that appeared meanwhile, never follows a
        // link left under the probe's name.
        TFileStream Stream(Probe, TFileStream::Mode::CreateNew);
        Stream.Close();
    } catch (const Exception&) {
        return false;
    }
    DeleteFile(Probe);
    return true;
}

bool DeleteDirFiles(const std::string& Dir) {
    // A folder reached through a link lies outside the album: its files are not ours.
    if (IsSymbolicLink(Dir)) {
        return false;
    }
    const CDir Listing(Dir, "*.*", kDescriptionFileName);
    bool Result = true;
    for (int I = 0; I < Listing.Count(); ++I) {
        if (!DeleteFile(Listing.Items(I).FFileName)) {
            Result = false;
        }
    }
    return Result;
}

void CopyFileTo(const std::string& Src, const std::string& Dst) {
    const std::string FullDst = ExpandFileName(Dst);
    std::vector<char> Buffer(kCopyBufSize);
    {
        TFileStream In(Src, TFileStream::Mode::OpenRead);
        // Creating the destination would empty the source itself; Windows refuses this
        // through the sharing rules.
        if (SameFile(Src, FullDst)) {
            throw EFCreateError(FullDst);
        }
        TFileStream Out(FullDst, TFileStream::Mode::Create);
        // ReadSome raises on a failed read, so a short read is the end of the file; a
        // failed write raises here. Both streams close on the way out.
        for (;;) {
            const std::size_t Count = In.ReadSome(Buffer.data(), kCopyBufSize);
            if (Count > 0 && Out.Write(Buffer.data(), Count) != Count) {
                throw EWriteError();
            }
            if (Count < kCopyBufSize) {
                break;
            }
        }
        Out.Close();
        In.Close();
    }
    FileSetDate(Dst, FileAge(Src));
    CopyFileAttributes(Src, Dst);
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
    const std::string Folder = ExtractFilePath(Path);
    bool Result = true;
    for (const TSearchRec& Rec : FindFiles(Pattern)) {
        if (!DeleteFile(Folder + Rec.Name)) {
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
