/*
 * Converts between broken-down local time, points in time and the packed MS-DOS layout. Packing
 * clamps the year and each field into range. Unpacking checks every field and fills in the weekday
 * and the day of the year through mktime.
 */
#include "DosDateTime.h"

namespace {

bool IsLeapYear(int Year) {
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int DaysInMonth(int Year, int Month) {
    static const int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month must be 1 to 12. February has 29 days in 2000 (divisible by 400) but 28 in 1900
    // (divisible by 100).
    return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

} // namespace

std::int32_t PackDosDateTime(const std::tm& Local) {
    // Widened to long so that adding 1900 to a huge tm_year cannot overflow int.
    const long Year = static_cast<long>(Local.tm_year) + 1900;
    if (Year < 1980) {
        return kMinPackedTime;
    }
    if (Year > 2107) {
        return kMaxPackedTime;
    }
    // Fields out of range (a leap second, a hand-made tm) are clamped into the layout.
    const auto Clamp = [](int V, int Lo, int Hi) { return V < Lo ? Lo : V > Hi ? Hi : V; };
    const unsigned Month = Clamp(Local.tm_mon + 1, 1, 12);
    // The day is clamped to the month's real length, so 31 April packs as 30 April.
    const unsigned Day = Clamp(Local.tm_mday, 1, DaysInMonth(static_cast<int>(Year), Month));
    const unsigned Hour = Clamp(Local.tm_hour, 0, 23);
    const unsigned Minute = Clamp(Local.tm_min, 0, 59);
    const unsigned Second = Clamp(Local.tm_sec, 0, 59);
    // Example: 2024-03-15 10:30:45 packs 44 into bits 31-25, then month 3, day 15, hour 10, minute
    // 30, and 45 / 2 = 22 in the seconds field.
    const unsigned Packed = (static_cast<unsigned>(Year - 1980) << 25) | (Month << 21) |
                            (Day << 16) | (Hour << 11) | (Minute << 5) | (Second / 2);
    return static_cast<std::int32_t>(Packed);
}

std::int32_t UnixTimeToPacked(std::time_t T) {
    std::tm Local{};
    if (localtime_r(&T, &Local) == nullptr) {
        // When localtime_r fails, the sign of T picks the nearer end of the packed range.
        return T < 0 ? kMinPackedTime : kMaxPackedTime;
    }
    return PackDosDateTime(Local);
}

bool UnpackDosDateTime(std::int32_t Packed, std::tm& Local) {
    const auto U = static_cast<std::uint32_t>(Packed);
    const int Year = static_cast<int>(U >> 25) + 1980;
    const int Month = static_cast<int>((U >> 21) & 0x0F);
    const int Day = static_cast<int>((U >> 16) & 0x1F);
    const int Hour = static_cast<int>((U >> 11) & 0x1F);
    const int Minute = static_cast<int>((U >> 5) & 0x3F);
    const int Second = static_cast<int>(U & 0x1F) * 2;
    if (Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month) || Hour > 23 ||
        Minute > 59 || Second > 59) {
        return false;
    }
    Local = std::tm{};
    Local.tm_year = Year - 1900;
    Local.tm_mon = Month - 1;
    Local.tm_mday = Day;
    Local.tm_hour = Hour;
    Local.tm_min = Minute;
    Local.tm_sec = Second;
    Local.tm_isdst = -1;
    // Day of the week and of the year, so that any strftime field can be used.
    std::tm Copy = Local;
    // Only a copy goes through mktime, because mktime may normalize fields; the unpacked fields
    // stay exactly as stored.
    if (mktime(&Copy) != static_cast<std::time_t>(-1)) {
        Local.tm_wday = Copy.tm_wday;
        Local.tm_yday = Copy.tm_yday;
    }
    return true;
}

std::time_t PackedToUnixTime(std::int32_t Packed) {
    std::tm Local{};
    if (!UnpackDosDateTime(Packed, Local)) {
        return -1;
    }
    return mktime(&Local);
}
