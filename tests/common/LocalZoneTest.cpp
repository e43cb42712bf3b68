// Local time back to UTC: a fixed offset, and a zone with summer time, whose autumn hour
// occurs twice and whose spring hour never occurs.
#include "LocalZone.h"
#include "DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

int64_t Ms(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0) {
    return DateTimeToUnixMs(EncodeDateTime({year, month, day, hour, minute, second, ms}));
}

constexpr int64_t Hour = 3600000;

// Central European time as a POSIX rule, so no zone files are needed: +1 h, +2 h from the
// last Sunday of March 02:00 to the last Sunday of October 03:00.
class SummerTimeZone : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ"))
            FSaved = tz;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        if (FSaved)
            setenv("TZ", FSaved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> FSaved;
    const TLocalZone FZone{std::nullopt};
};

} // namespace

TEST(LocalZone, AFixedOffsetIsTakenOffEveryTime) {
    const TLocalZone zone(2 * Hour);
    EXPECT_EQ(zone.OffsetMsAt(Ms(2026, 7, 1, 0, 0)), 2 * Hour);
    EXPECT_EQ(zone.ToUtcMs(Ms(2026, 12, 14, 10, 0, 0, 167)), Ms(2026, 12, 14, 8, 0, 0, 167));
    EXPECT_EQ(zone.ToUtcMs(Ms(2026, 1, 1, 1, 0), true), Ms(2025, 12, 31, 23, 0));
}

TEST_F(SummerTimeZone, WinterAndSummerTimesHaveTheirOwnOffsets) {
    EXPECT_EQ(FZone.OffsetMsAt(Ms(2026, 1, 15, 12, 0)), Hour);
    EXPECT_EQ(FZone.OffsetMsAt(Ms(2026, 7, 15, 12, 0)), 2 * Hour);
    EXPECT_EQ(FZone.ToUtcMs(Ms(2026, 1, 15, 12, 0, 0, 5)), Ms(2026, 1, 15, 11, 0, 0, 5));
    EXPECT_EQ(FZone.ToUtcMs(Ms(2026, 7, 15, 12, 0, 0, 5)), Ms(2026, 7, 15, 10, 0, 0, 5));
}

// 25 October 2026: 03:00 summer time becomes 02:00 winter time, so 02:30 happens twice.
TEST_F(SummerTimeZone, TheRepeatedHourIsTheFirstPassUnlessTheSecondIsAskedFor) {
    const int64_t local = Ms(2026, 10, 25, 2, 30);
    EXPECT_EQ(FZone.ToUtcMs(local), Ms(2026, 10, 25, 0, 30));
    EXPECT_EQ(FZone.ToUtcMs(local, true), Ms(2026, 10, 25, 1, 30));
    // Outside the repeated hour the pass makes no difference.
    EXPECT_EQ(FZone.ToUtcMs(Ms(2026, 10, 25, 3, 30), true), Ms(2026, 10, 25, 2, 30));
    EXPECT_EQ(FZone.ToUtcMs(Ms(2026, 10, 25, 1, 30), true), Ms(2026, 10, 24, 23, 30));
}

// 29 March 2026: 02:00 winter time becomes 03:00 summer time; 02:30 never happens.
TEST_F(SummerTimeZone, TheSkippedHourIsTakenWithTheOffsetBeforeTheChange) {
    EXPECT_EQ(FZone.ToUtcMs(Ms(2026, 3, 29, 2, 30)), Ms(2026, 3, 29, 1, 30));
    EXPECT_EQ(FZone.ToUtcMs(Ms(2026, 3, 29, 3, 30)), Ms(2026, 3, 29, 1, 30));
    EXPECT_EQ(FZone.ToUtcMs(Ms(2026, 3, 29, 1, 59, 59, 999)), Ms(2026, 3, 29, 0, 59, 59, 999));
}
