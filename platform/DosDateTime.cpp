#include "DosDateTime.h"

namespace {

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

} // namespace

std::int32_t PackDosDateTime(const std::tm& local) {
    const long year = static_cast<long>(local.tm_year) + 1900;
    if (year < 1980) {
        return MinPackedTime;
    }
    if (year > 2107) {
        return MaxPackedTime;
    }
    // Fields out of range (a leap second, a hand-made tm) are clamped into the layout.
    const auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
    const unsigned month = clamp(local.tm_mon + 1, 1, 12);
    const unsigned day = clamp(local.tm_mday, 1, DaysInMonth(static_cast<int>(year), month));
    const unsigned hour = clamp(local.tm_hour, 0, 23);
    const unsigned minute = clamp(local.tm_min, 0, 59);
    const unsigned second = clamp(local.tm_sec, 0, 59);
    const unsigned packed = (static_cast<unsigned>(year - 1980) << 25) | (month << 21) |
                            (day << 16) | (hour << 11) | (minute << 5) | (second / 2);
    return static_cast<std::int32_t>(packed);
}

std::int32_t UnixTimeToPacked(std::time_t t) {
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return t < 0 ? MinPackedTime : MaxPackedTime;
    }
    return PackDosDateTime(local);
}

bool UnpackDosDateTime(std::int32_t packed, std::tm& local) {
    const auto u = static_cast<std::uint32_t>(packed);
    const int year = static_cast<int>(u >> 25) + 1980;
    const int month = static_cast<int>((u >> 21) & 0x0F);
    const int day = static_cast<int>((u >> 16) & 0x1F);
    const int hour = static_cast<int>((u >> 11) & 0x1F);
    const int minute = static_cast<int>((u >> 5) & 0x3F);
    const int second = static_cast<int>(u & 0x1F) * 2;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return false;
    }
    local = std::tm{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    // Day of the week and of the year, so that any strftime field can be used.
    std::tm copy = local;
    if (mktime(&copy) != static_cast<std::time_t>(-1)) {
        local.tm_wday = copy.tm_wday;
        local.tm_yday = copy.tm_yday;
    }
    return true;
}

std::time_t PackedToUnixTime(std::int32_t packed) {
    std::tm local{};
    if (!UnpackDosDateTime(packed, local)) {
        return -1;
    }
    return mktime(&local);
}
