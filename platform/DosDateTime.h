// The packed MS-DOS date-time of file times: date in the high 16 bits (bits 31-25 year
// minus 1980, 24-21 month, 20-16 day), time in the low 16 bits (15-11 hour, 10-5 minute,
// 4-0 seconds divided by 2), always in local time.
//
// The packed form holds 1980-01-01 00:00:00 to 2107-12-31 23:59:58. A time before that
// packs as 1980-01-01 00:00:00, a time after it as 2107-12-31 23:59:58; odd seconds are
// rounded down.
#pragma once

#include <cstdint>
#include <ctime>

// Smallest and largest packed values.
inline constexpr std::int32_t kMinPackedTime = (1 << 16) | (1 << 21); // 1980-01-01 00:00:00
inline constexpr std::int32_t kMaxPackedTime =
    static_cast<std::int32_t>((127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) |
                              29u); // 2107-12-31 23:59:58

// Packs broken-down local time fields (tm_year since 1900, tm_mon 0-11), clamping as above.
std::int32_t PackDosDateTime(const std::tm& Local);
// Packs a point in time, converted to local time first.
std::int32_t UnixTimeToPacked(std::time_t T);
// Unpacks into broken-down local fields; False when the fields are no valid date and time.
bool UnpackDosDateTime(std::int32_t Packed, std::tm& Local);
// The point in time of a packed value read as local time; -1 when it is not valid.
std::time_t PackedToUnixTime(std::int32_t Packed);
