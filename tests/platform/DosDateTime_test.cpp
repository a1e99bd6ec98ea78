/*
 * Checks three things: how broken-down local time is packed into the 32-bit DOS date-time layout,
 * how packed values are unpacked with a check that the date is valid, and the round trip through
 * Unix time. The cases build the expected values by hand from the fields: years since 1980 from
 * bit 25, month from bit 21, day from bit 16, hour from bit 11, minute from bit 5, and half the
 * seconds in the low five bits.
 */
#include "DosDateTime.h"

#include <gtest/gtest.h>

namespace {

// Builds a std::tm from calendar values. tm_isdst is -1 so that the library, not the caller,
// decides whether daylight saving applies.
std::tm Fields(int Year, int Month, int Day, int Hour, int Minute, int Second) {
    std::tm T{};
    T.tm_year = Year - 1900;
    T.tm_mon = Month - 1;
    T.tm_mday = Day;
    T.tm_hour = Hour;
    T.tm_min = Minute;
    T.tm_sec = Second;
    T.tm_isdst = -1;
    return T;
}

struct PackCase {
    std::tm Local;
    std::int32_t Packed;
};

// The first case works out as month 1 (1 << 21 = 0x200000) plus day 1 (1 << 16 = 0x10000), giving
// 0x00210000, with the year field at 0. Seconds 30 and 31 both pack to 15 because the layout holds
// only every second second. The leap second 60 packs to 29, not 30, because the unpack test below
// refuses a seconds field of 30.
TEST(DosDateTime, PacksFieldsIntoTheLayout) {
    const PackCase Cases[] = {
        {Fields(1980, 1, 1, 0, 0, 0), 0x00210000},
        {Fields(2001, 2, 1, 13, 45, 30),
         static_cast<std::int32_t>((21u << 25) | (2u << 21) | (1u << 16) | (13u << 11) |
                                   (45u << 5) | 15u)},
        {Fields(2001, 2, 1, 13, 45, 31),
         static_cast<std::int32_t>((21u << 25) | (2u << 21) | (1u << 16) | (13u << 11) |
                                   (45u << 5) | 15u)},
        {Fields(2107, 12, 31, 23, 59, 59), kMaxPackedTime},
        // Outside the range: clamped to the first and last value the layout holds.
        {Fields(1979, 12, 31, 23, 59, 59), kMinPackedTime},
        {Fields(1900, 6, 1, 0, 0, 0), kMinPackedTime},
        {Fields(2108, 1, 1, 0, 0, 0), kMaxPackedTime},
        {Fields(9999, 1, 1, 0, 0, 0), kMaxPackedTime},
        // A leap second keeps within the seconds field.
        {Fields(2016, 12, 31, 23, 59, 60),
         static_cast<std::int32_t>((36u << 25) | (12u << 21) | (31u << 16) | (23u << 11) |
                                   (59u << 5) | 29u)},
    };
    for (const PackCase& C : Cases) {
        EXPECT_EQ(PackDosDateTime(C.Local), C.Packed) << C.Local.tm_year + 1900;
    }
    // Year 2044 puts 64 in the year field, and 64 << 25 is bit 31. So the largest value the layout
    // holds is negative as an int32.
    EXPECT_LT(kMaxPackedTime, 0) << "years from 2044 set the sign bit, as on Windows";
}

TEST(DosDateTime, UnpacksValidValuesAndRefusesOthers) {
    std::tm T{};
    // These fields are what the packed value must decode to. Packing them again must return the
    // same bits.
    ASSERT_TRUE(UnpackDosDateTime(0x3A4C8B21, T));
    EXPECT_EQ(T.tm_year + 1900, 2009);
    EXPECT_EQ(T.tm_mon + 1, 2);
    EXPECT_EQ(T.tm_mday, 12);
    EXPECT_EQ(T.tm_hour, 17);
    EXPECT_EQ(T.tm_min, 25);
    EXPECT_EQ(T.tm_sec, 2);
    EXPECT_EQ(PackDosDateTime(T), 0x3A4C8B21);

    // -1 sets every bit, so every field is above its range. The untagged hour and minute cases put
    // 24 and 60 into those fields.
    const std::int32_t Invalid[] = {
        0,                                                                 // month 0, day 0
        -1,                                                                // every field at its top
        static_cast<std::int32_t>((20u << 25) | (13u << 21) | (1u << 16)), // month 13
        static_cast<std::int32_t>((21u << 25) | (2u << 21) | (29u << 16)), // 2001-02-29
        static_cast<std::int32_t>((20u << 25) | (1u << 21) | (1u << 16) | (24u << 11)),
        static_cast<std::int32_t>((20u << 25) | (1u << 21) | (1u << 16) | (60u << 5)),
        static_cast<std::int32_t>((20u << 25) | (1u << 21) | (1u << 16) | 30u), // 60 s
    };
    // A value that does not unpack must also fail the conversion to Unix time, which then gives
    // -1.
    for (const std::int32_t V : Invalid) {
        EXPECT_FALSE(UnpackDosDateTime(V, T)) << std::hex << V;
        EXPECT_EQ(PackedToUnixTime(V), -1) << std::hex << V;
    }
    // The same layout as 2001-02-29 (year field 21), but with year field 20, is accepted because
    // that year has 29 February.
    EXPECT_TRUE(
        UnpackDosDateTime(static_cast<std::int32_t>((20u << 25) | (2u << 21) | (29u << 16)), T))
        << "2000-02-29 exists";
}

TEST(DosDateTime, RoundTripsThroughUnixTime) {
    // Values are picked at both clamping limits and in between. Each must survive local time to
    // Unix time and back unchanged.
    for (const std::int32_t V : {kMinPackedTime, 0x3A4C8B21, 0x5B8F6D3D, kMaxPackedTime}) {
        const std::time_t T = PackedToUnixTime(V);
        ASSERT_NE(T, -1);
        EXPECT_EQ(UnixTimeToPacked(T), V) << std::hex << V;
    }
}

} // namespace
