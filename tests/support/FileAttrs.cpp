/*
 * Changes a file's write permission or its modification time by path; both return false for an
 * empty path or one that stat cannot reach.
 */
#include "FileAttrs.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "DosDateTime.h"
#include "FileSystem.h"

bool FileSetAttr(const std::string& Path, std::int32_t Attr) {
    struct stat St;
    if (Path.empty() || stat(Path.c_str(), &St) != 0) {
        return false;
    }
    // Permission and special bits are kept. Example: 0644 with faReadOnly becomes 0444, and 0444
    // without it becomes 0644.
    mode_t Mode = St.st_mode & 07777;
    if (Attr & faReadOnly) {
        Mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
        Mode |= S_IWUSR;
    }
    return chmod(Path.c_str(), Mode) == 0;
}

bool FileSetDate(const std::string& Path, std::int32_t PackedTime) {
    struct stat St;
    if (Path.empty() || stat(Path.c_str(), &St) != 0 || S_ISDIR(St.st_mode) ||
        (S_ISREG(St.st_mode) && (St.st_mode & S_IWUSR) == 0)) {
        return false;
    }
    const std::time_t T = PackedToUnixTime(PackedTime);
    if (T == static_cast<std::time_t>(-1)) {
        return false;
    }
    // UTIME_OMIT leaves the access time as it is, so only the modification time changes; flag 0
    // follows links.
    struct timespec Times[2];
    Times[0].tv_sec = 0;
    Times[0].tv_nsec = UTIME_OMIT;
    Times[1].tv_sec = T;
    Times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, Path.c_str(), Times, 0) == 0;
}
