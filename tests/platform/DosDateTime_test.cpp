#include "DosDateTime.h"

#include <gtest/gtest.h>

namespace {

std::tm Fields(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return t;
}

struct PackCase {
    std::tm local;
    std::int32_t packed;
};

TEST(DosDateTime, PacksFieldsIntoTheLayout) {
    const PackCase cases[] = {
        {Fields(1980, 1, 1, 0, 0, 0), 0x00210000},
        {Fields(2001, 2, 1, 13, 45, 30),
         static_cast<std::int32_t>((21u << 25) | (2u << 21) | (1u << 16) | (13u << 11) |
                                   (45u << 5) | 15u)},
        {Fields(2001, 2, 1, 13, 45, 31),
         static_cast<std::int32_t>((21u << 25) | (2u << 21) | (1u << 16) | (13u << 11) |
                                   (45u << 5) | 15u)},
        {Fields(2107, 12, 31, 23, 59, 59), MaxPackedTime},
        // Outside the range: clamped to the first and last value the layout holds.
        {Fields(1979, 12, 31, 23, 59, 59), MinPackedTime},
        {Fields(1900, 6, 1, 0, 0, 0), MinPackedTime},
        {Fields(2108, 1, 1, 0, 0, 0), MaxPackedTime},
        {Fields(9999, 1, 1, 0, 0, 0), MaxPackedTime},
        // A leap second keeps within the seconds field.
        {Fields(2016, 12, 31, 23, 59, 60),
         static_cast<std::int32_t>((36u << 25) | (12u << 21) | (31u << 16) | (23u << 11) |
                                   (59u << 5) | 29u)},
    };
    for (const PackCase& c : cases) {
        EXPECT_EQ(PackDosDateTime(c.local), c.packed) << c.local.tm_year + 1900;
    }
    EXPECT_LT(MaxPackedTime, 0) << "years from 2044 set the sign bit, as on Windows";
}

TEST(DosDateTime, UnpacksValidValuesAndRefusesOthers) {
    std::tm t{};
    ASSERT_TRUE(UnpackDosDateTime(0x3A4C8B21, t));
    EXPECT_EQ(t.tm_year + 1900, 2009);
    EXPECT_EQ(t.tm_mon + 1, 2);
    EXPECT_EQ(t.tm_mday, 12);
    EXPECT_EQ(t.tm_hour, 17);
    EXPECT_EQ(t.tm_min, 25);
    EXPECT_EQ(t.tm_sec, 2);
    EXPECT_EQ(PackDosDateTime(t), 0x3A4C8B21);

    const std::int32_t invalid[] = {
        0,                                                                 // month 0, day 0
        -1,                                                                // every field at its top
        static_cast<std::int32_t>((20u << 25) | (13u << 21) | (1u << 16)), // month 13
        static_cast<std::int32_t>((21u << 25) | (2u << 21) | (29u << 16)), // 2001-02-29
        static_cast<std::int32_t>((20u << 25) | (1u << 21) | (1u << 16) | (24u << 11)),
        static_cast<std::int32_t>((20u << 25) | (1u << 21) | (1u << 16) | (60u << 5)),
        static_cast<std::int32_t>((20u << 25) | (1u << 21) | (1u << 16) | 30u), // 60 s
    };
    for (const std::int32_t v : invalid) {
        EXPECT_FALSE(UnpackDosDateTime(v, t)) << std::hex << v;
        EXPECT_EQ(PackedToUnixTime(v), -1) << std::hex << v;
    }
    EXPECT_TRUE(
        UnpackDosDateTime(static_cast<std::int32_t>((20u << 25) | (2u << 21) | (29u << 16)), t))
        << "2000-02-29 exists";
}

TEST(DosDateTime, RoundTripsThroughUnixTime) {
    for (const std::int32_t v : {MinPackedTime, 0x3A4C8B21, 0x5B8F6D3D, MaxPackedTime}) {
        const std::time_t t = PackedToUnixTime(v);
        ASSERT_NE(t, -1);
        EXPECT_EQ(UnixTimeToPacked(t), v) << std::hex << v;
    }
}

} // namespace
