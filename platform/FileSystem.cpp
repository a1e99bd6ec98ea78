#include "FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "DosDateTime.h"
#include "FileAttr.h"
#include "OpenFolder.h"
#include "PinnedFolder.h"

std::int32_t AttrFromStat(const std::string& Name, const struct stat& St) {
    std::int32_t Attr = 0;
    if (S_ISDIR(St.st_mode)) {
        Attr |= faDirectory;
    } else {
        if ((St.st_mode & S_IWUSR) == 0) {
            Attr |= faReadOnly;
        }
        if (S_ISREG(St.st_mode)) {
            Attr |= faArchive;
        }
    }
    if (!Name.empty() && Name[0] == '.') {
        Attr |= faHidden;
    }
    return Attr;
}

bool StatEntry(const std::string& Path, struct stat& St) {
    return stat(Path.c_str(), &St) == 0 || lstat(Path.c_str(), &St) == 0;
}

std::string GetCurrentDir() {
    std::vector<char> Buffer(4096);
    while (getcwd(Buffer.data(), Buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        Buffer.resize(Buffer.size() * 2);
    }
    return Buffer.data();
}

bool SetCurrentDir(const std::string& Dir) {
    return !Dir.empty() && chdir(Dir.c_str()) == 0;
}

std::string IncludeTrailingSlash(const std::string& Dir) {
    return !Dir.empty() && Dir.back() == '/' ? Dir : Dir + "/";
}

std::string ExtractFileName(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

std::string ExtractFilePath(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

std::string ExpandFileName(const std::string& Path) {
    const std::string Full =
        !Path.empty() && Path[0] == '/' ? Path : IncludeTrailingSlash(GetCurrentDir()) + Path;
    std::vector<std::string> Parts;
    std::size_t Start = 0;
    while (Start <= Full.size()) {
        std::size_t End = Full.find('/', Start);
        if (End == std::string::npos) {
            End = Full.size();
        }
        const std::string Part = Full.substr(Start, End - Start);
        if (Part == "..") {
            if (!Parts.empty()) {
                Parts.pop_back();
            }
        } else if (!Part.empty() && Part != ".") {
            Parts.push_back(Part);
        }
        Start = End + 1;
    }
    std::string Result;
    for (const std::string& Part : Parts) {
        Result += "/" + Part;
    }
    if (Result.empty() || (Full.size() > 1 && Full.back() == '/')) {
        Result += "/";
    }
    return Result;
}

bool DirectoryExists(const std::string& Path) {
    struct stat St;
    return !Path.empty() && stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool CreateDir(const std::string& Path) {
    return !Path.empty() && MakeFolderUnderPins(Path);
}

std::int32_t FileGetAttr(const std::string& Path) {
    std::string Name = Path;
    while (Name.size() > 1 && Name.back() == '/') {
        Name.pop_back();
    }
    struct stat St;
    if (Name.empty() || !StatEntry(Name, St)) {
        return -1;
    }
    return AttrFromStat(ExtractFileName(Name), St);
}

bool FileSetAttr(const std::string& Path, std::int32_t Attr) {
    struct stat St;
    if (Path.empty() || stat(Path.c_str(), &St) != 0) {
        return false;
    }
    mode_t Mode = St.st_mode & 07777;
    if (Attr & faReadOnly) {
        Mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
        Mode |= S_IWUSR;
    }
    return chmod(Path.c_str(), Mode) == 0;
}

bool IsReadOnlyFile(const std::string& Path) {
    struct stat St;
    return !Path.empty() && stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode) &&
           (St.st_mode & S_IWUSR) == 0;
}

std::int32_t FileAge(const std::string& Path) {
    struct stat St;
    if (Path.empty() || stat(Path.c_str(), &St) != 0) {
        return -1;
    }
    return UnixTimeToPacked(St.st_mtime);
}

bool FileSetDate(const std::string& Path, std::int32_t PackedTime) {
    struct stat St;
    if (Path.empty() || stat(Path.c_str(), &St) != 0 || S_ISDIR(St.st_mode) ||
        IsReadOnlyFile(Path)) {
        return false;
    }
    struct timespec Times[2];
    return PackedModificationTimes(PackedTime, Times) &&
           utimensat(AT_FDCWD, Path.c_str(), Times, 0) == 0;
}

bool PackedModificationTimes(std::int32_t PackedTime, struct timespec (&Times)[2]) {
    const std::time_t T = PackedToUnixTime(PackedTime);
    if (T == static_cast<std::time_t>(-1)) {
        return false;
    }
    Times[0].tv_sec = 0;
    Times[0].tv_nsec = UTIME_OMIT;
    Times[1].tv_sec = T;
    Times[1].tv_nsec = 0;
    return true;
}

bool DeleteFile(const std::string& Path) {
    const std::string Name = ExtractFileName(Path);
    return !Name.empty() && TOpenFolder::Resolved(ExtractFilePath(Path)).DeleteFile(Name);
}

bool IsSymbolicLink(const std::string& Path) {
    std::string Name = Path;
    // "link/" would name the folder the link leads to.
    while (Name.size() > 1 && Name.back() == '/') {
        Name.pop_back();
    }
    struct stat St;
    return !Name.empty() && lstat(Name.c_str(), &St) == 0 && S_ISLNK(St.st_mode);
}

std::string ProgramFolder() {
    std::vector<char> Buffer(4096);
    for (;;) {
        const ssize_t N = readlink("/proc/self/exe", Buffer.data(), Buffer.size());
        if (N < 0) {
            return IncludeTrailingSlash(GetCurrentDir());
        }
        if (static_cast<std::size_t>(N) < Buffer.size()) {
            return ExtractFilePath(std::string(Buffer.data(), static_cast<std::size_t>(N)));
        }
        Buffer.resize(Buffer.size() * 2);
    }
}
