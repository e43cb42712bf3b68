/*
 * Tests sweep keys written as Section/Key=v1,v2,... and the TSweepPlan built from them. The plan
 * counts every combination of values, gives the values of a combination by index, and applies one
 * combination to a copy of the settings.
 */
#include "SweepPlan.h"

#include <gtest/gtest.h>

TEST(SweepPlanTest, KeysKeepSlashesInTheirSection) {
    std::string error;
    // The text is split at the last slash before "=", so a section name that contains slashes
    // stays whole, and each value is trimmed.
    const auto key = ParseSweepKey("VT df/dt/Slope= 0.003, 0.004 ,0.005", error);
    ASSERT_TRUE(key) << error;
    EXPECT_EQ(key->Section, "VT df/dt");
    EXPECT_EQ(key->Key, "Slope");
    EXPECT_EQ(key->Values, (std::vector<std::string>{"0.003", "0.004", "0.005"}));
}

TEST(SweepPlanTest, MalformedKeysAreRefusedWithAMessage) {
    // Refused: no "=", no slash, an empty section, an empty key, no values, and an empty value
    // between commas. Each error message must repeat the text it refuses.
    for (const char* text : {"Delta 1/Threshold", "Threshold=1,2", "/Threshold=1", "Delta 1/=1",
                             "Delta 1/Threshold=", "Delta 1/Threshold=1,,2"}) {
        std::string error;
        EXPECT_FALSE(ParseSweepKey(text, error)) << text;
        EXPECT_NE(error.find(text), std::string::npos) << error;
    }
}

TEST(SweepPlanTest, EveryCombinationOnceWithTheFirstKeySlowest) {
    std::string error;
    // The index is i(A) × 3 + i(B). So index 2 is A's first value with B's third, and index 3 is
    // A's second value with B's first.
    const TSweepPlan plan({*ParseSweepKey("A/x=1,2", error), *ParseSweepKey("B/y=a,b,c", error)});
    ASSERT_EQ(plan.CombinationCount(), 6u);
    EXPECT_EQ(plan.Values(0), (std::vector<std::string>{"1", "a"}));
    EXPECT_EQ(plan.Values(2), (std::vector<std::string>{"1", "c"}));
    EXPECT_EQ(plan.Values(3), (std::vector<std::string>{"2", "a"}));
    EXPECT_EQ(plan.Values(5), (std::vector<std::string>{"2", "c"}));
    // A plan with no keys has one combination, which leaves the settings as they are.
    EXPECT_EQ(TSweepPlan({}).CombinationCount(), 1u);
}

TEST(SweepPlanTest, ACombinationSetsItsValuesAndKeepsTheRest) {
    TIniFile base;
    base.Parse("[General]\r\nData Directory=/data\r\n[Delta 1]\r\nThreshold=0.019\r\n");
    std::string error;
    // Keys written in lower case still set the values read back under capitalised names, and Over
    // Under, a section the base lacks, is added.
    const TSweepPlan plan({*ParseSweepKey("delta 1/threshold=0.03,0.05", error),
                           *ParseSweepKey("Over Under/Over Trigger=60.1", error)});
    const TIniFile ini = plan.Apply(base, 1);
    EXPECT_EQ(ini.Get("Delta 1", "Threshold"), "0.05");
    EXPECT_EQ(ini.Get("Over Under", "Over Trigger"), "60.1");
    EXPECT_EQ(ini.Get("General", "Data Directory"), "/data");
    // Apply works on a copy, so the base keeps 0.019.
    EXPECT_EQ(base.Get("Delta 1", "Threshold"), "0.019");
}
