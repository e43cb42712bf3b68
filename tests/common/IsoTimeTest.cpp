/*
 * Checks ParseIsoUtcMs and FormatIsoUtcMs against known Unix millisecond values, the fraction
 * lengths that parsing accepts, and strings it must refuse.
 */
#include "IsoTime.h"

#include <gtest/gtest.h>

namespace {

TEST(IsoTimeTest, ReadsAndWritesUtcWithMilliseconds) {
    // The cases include a leap day, a century leap year and one millisecond before the epoch, each
    // round-tripped through both functions.
    const std::vector<std::pair<const char*, int64_t>> cases = {
        {"1970-01-01T00:00:00.000Z", 0},
        {"2026-12-14T10:00:00.167Z", 1797242400167},
        {"2024-02-29T23:59:59.999Z", 1709251199999},
        {"2000-03-01T00:00:00.000Z", 951868800000},
        {"1969-12-31T23:59:59.999Z", -1},
    };
    for (const auto& [text, ms] : cases) {
        EXPECT_EQ(ParseIsoUtcMs(text), ms) << text;
        EXPECT_EQ(FormatIsoUtcMs(ms), text);
    }
}

TEST(IsoTimeTest, FractionsOfOtherLengths) {
    // A missing fraction counts as zero and ".1" is 100 ms. Digits past the third are dropped, not
    // rounded: ".123456" gives 123.
    EXPECT_EQ(ParseIsoUtcMs("2026-12-14T10:00:00Z"), 1797242400000);
    EXPECT_EQ(ParseIsoUtcMs("2026-12-14T10:00:00.1Z"), 1797242400100);
    EXPECT_EQ(ParseIsoUtcMs("2026-12-14T10:00:00.123456Z"), 1797242400123);
}

TEST(IsoTimeTest, RefusesAnythingElse) {
    // Refused: a missing time or Z, an offset, a space instead of T, out-of-range fields including
    // 29 February 2026, an empty fraction, trailing text, the letter O for a zero, and a sign.
    for (const char* text :
         {"", "2026-12-14", "2026-12-14T10:00:00.000", "2026-12-14T10:00:00.000+01:00",
          "2026-12-14 10:00:00.000Z", "2026-13-14T10:00:00.000Z", "2026-02-29T10:00:00.000Z",
          "2026-12-00T10:00:00.000Z", "2026-12-14T24:00:00.000Z", "2026-12-14T10:60:00.000Z",
          "2026-12-14T10:00:60.000Z", "2026-12-14T10:00:00.Z", "2026-12-14T10:00:00.000Zx",
          "2O26-12-14T10:00:00.000Z", "-026-12-14T10:00:00.000Z"})
        EXPECT_FALSE(ParseIsoUtcMs(text)) << text;
}

} // namespace
