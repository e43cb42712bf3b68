/*
 * Builds payloads with PublishPayload and reads them back with FeedMessages. A CSV reading line
 * comes back as numbers; a line with four fields after the time gives no voltage. An event's type
 * comes back unescaped, and "{}" gives an empty type.
 */
#include "FeedMessages.h"

#include "PublishPayload.h"

#include <gtest/gtest.h>

namespace {

TEST(FeedMessages, ReadingNumbersComeBackFromTheFeedsOwnPayload) {
    const std::string json = ReadingPayload(45000, "12:00:00.000,60.012,120.5,-0.003,0.0007");
    const TWebReading r = ReadingFromPayload(json, 45000);
    EXPECT_DOUBLE_EQ(r.Freq, 60.012);
    ASSERT_TRUE(r.Volt.has_value());
    EXPECT_DOUBLE_EQ(*r.Volt, 120.5);
    EXPECT_DOUBLE_EQ(r.Delta, -0.003);
    EXPECT_DOUBLE_EQ(r.Rocof, 0.0007);
    // With one field fewer, the line is read as having no voltage, and delta and rocof stay in
    // their places.
    EXPECT_FALSE(
        ReadingFromPayload(ReadingPayload(45000, "12:00:00.000,60.012,-0.003,0.0007"), 45000)
            .Volt.has_value());
}

TEST(FeedMessages, EventTypeIsUnescaped) {
    const TTriggerFields fields{"03/09/25", "12:00:00", "12:00:05", "0.030", "0.001", "Odd \"T\""};
    EXPECT_EQ(EventTypeOfPayload(EventPayload(fields)), "Odd \"T\"");
    EXPECT_EQ(EventTypeOfPayload("{}"), "");
}

} // namespace
