/*
 * Checks the JSON that WebJson writes. StatusJson includes counters, thresholds, escaped text,
 * nulls for unset parts and uptime, and places ExtraJson objects as they are. DecimalOf keeps the
 * written digits of a float setting. HealthJson and ErrorJson are compared whole.
 */
#include "WebJson.h"

#include "JsonText.h"

#include <gtest/gtest.h>

namespace {

TEST(WebJson, StatusHoldsCountersThresholdsAndAddedObjects) {
    TWebStatus s;
    s.NowUtc = 45000.5;
    s.Online = true;
    // Going online 90 s before NowUtc, counted in days, must show as uptime_s 90.
    s.OnlineSinceUtc = 45000.5 - 90.0 / 86400;
    s.BadPackets = 2;
    s.PendingWrites = 3;
    s.DroppedWrites = 4;
    s.ActiveTriggers = "Over \"F\"";
    s.OverFreq = 60.05;
    // The text is placed as the value under its key without quoting. The closing "}}" below shows
    // it comes last in the object.
    s.ExtraJson["clock"] = "{\"synced\": true}";
    const std::string json = StatusJson(s);
    for (const char* expected : {"\"online\": true", "\"bad_packets\": 2", "\"pending_writes\": 3",
                                 "\"dropped_writes\": 4", "\"active_triggers\": \"Over \\\"F\\\"\"",
                                 "\"over_frequency\": 60.05", "\"mqtt_queue_depth\": null",
                                 "\"last\": null", "\"clock\": {\"synced\": true}}"})
        EXPECT_NE(json.find(expected), std::string::npos) << expected << " in " << json;
    EXPECT_NE(json.find("\"uptime_s\": 90"), std::string::npos) << json;
}

TEST(WebJson, SinglePrecisionSettingsKeepTheirWrittenDigits) {
    // 60.05f is not exactly 60.05 as a double. DecimalOf gives the double whose decimal form
    // matches the digits the float was written with.
    EXPECT_EQ(DecimalOf(60.05f), 60.05);
    EXPECT_EQ(DecimalOf(59.94f), 59.94);
    EXPECT_EQ(DecimalOf(105.0f), 105.0);
}

TEST(WebJson, HealthAndErrors) {
    // A last reading age of -1 is written as null.
    EXPECT_EQ(HealthJson({false, "link offline", -1}),
              "{\"healthy\": false, \"reason\": \"link offline\", \"last_reading_age_s\": null}");
    EXPECT_EQ(ErrorJson("bad \"date\""), "{\"error\": \"bad \\\"date\\\"\"}");
}

} // namespace
