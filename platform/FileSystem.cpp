#include "FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "DosDateTime.h"
#include "FileAttr.h"

std::int32_t AttrFromStat(const std::string& name, const struct stat& st) {
    std::int32_t attr = 0;
    if (S_ISDIR(st.st_mode)) {
        attr |= faDirectory;
    } else {
        if ((st.st_mode & S_IWUSR) == 0) {
            attr |= faReadOnly;
        }
        if (S_ISREG(st.st_mode)) {
            attr |= faArchive;
        }
    }
    if (!name.empty() && name[0] == '.') {
        attr |= faHidden;
    }
    return attr;
}

bool StatEntry(const std::string& path, struct stat& st) {
    return stat(path.c_str(), &st) == 0 || lstat(path.c_str(), &st) == 0;
}

std::string GetCurrentDir() {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool SetCurrentDir(const std::string& dir) {
    return !dir.empty() && chdir(dir.c_str()) == 0;
}

std::string IncludeTrailingSlash(const std::string& dir) {
    return !dir.empty() && dir.back() == '/' ? dir : dir + "/";
}

std::string ExtractFileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFilePath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExpandFileName(const std::string& path) {
    const std::string full =
        !path.empty() && path[0] == '/' ? path : IncludeTrailingSlash(GetCurrentDir()) + path;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= full.size()) {
        std::size_t end = full.find('/', start);
        if (end == std::string::npos) {
            end = full.size();
        }
        const std::string part = full.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts) {
        result += "/" + part;
    }
    if (result.empty() || (full.size() > 1 && full.back() == '/')) {
        result += "/";
    }
    return result;
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& path) {
    return !path.empty() && mkdir(path.c_str(), 0777) == 0;
}

std::int32_t FileGetAttr(const std::string& path) {
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') {
        name.pop_back();
    }
    struct stat st;
    if (name.empty() || !StatEntry(name, st)) {
        return -1;
    }
    return AttrFromStat(ExtractFileName(name), st);
}

bool FileSetAttr(const std::string& path, std::int32_t attr) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        return false;
    }
    mode_t mode = st.st_mode & 07777;
    if (attr & faReadOnly) {
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
        mode |= S_IWUSR;
    }
    return chmod(path.c_str(), mode) == 0;
}

bool CopyFileAttributes(const std::string& src, const std::string& dst) {
    struct stat st;
    if (src.empty() || dst.empty() || stat(src.c_str(), &st) != 0) {
        return false;
    }
    return chmod(dst.c_str(), st.st_mode & 07777) == 0;
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & S_IWUSR) == 0;
}

std::int32_t FileAge(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        return -1;
    }
    return UnixTimeToPacked(st.st_mtime);
}

bool FileSetDate(const std::string& path, std::int32_t packedTime) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) ||
        IsReadOnlyFile(path)) {
        return false;
    }
    const std::time_t t = PackedToUnixTime(packedTime);
    if (t == static_cast<std::time_t>(-1)) {
        return false;
    }
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = t;
    times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool DeleteFile(const std::string& path) {
    struct stat st;
    // The entry itself: a symbolic link goes, whatever it points to, and its target stays.
    if (path.empty() || lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) ||
        (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)) {
        return false;
    }
    return unlink(path.c_str()) == 0;
}

bool IsSymbolicLink(const std::string& path) {
    std::string name = path;
    // "link/" would name the folder the link leads to.
    while (name.size() > 1 && name.back() == '/') {
        name.pop_back();
    }
    struct stat st;
    return !name.empty() && lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
    struct stat st;
    if (oldName.empty() || newName.empty() || lstat(newName.c_str(), &st) == 0) {
        return false;
    }
    return std::rename(oldName.c_str(), newName.c_str()) == 0;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
    struct stat st;
    if (from.empty() || to.empty()) {
        return false;
    }
    if (stat(to.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || IsReadOnlyFile(to))) {
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string ProgramFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return IncludeTrailingSlash(GetCurrentDir());
        }
        if (static_cast<std::size_t>(n) < buffer.size()) {
            return ExtractFilePath(std::string(buffer.data(), static_cast<std::size_t>(n)));
        }
        buffer.resize(buffer.size() * 2);
    }
}
