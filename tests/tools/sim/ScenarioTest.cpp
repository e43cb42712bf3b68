/*
 * Tests the simulator's scenario functions as free calls, almost always at 6 samples a second. It
 * checks how frequency and voltage turn into the monitor's raw numbers, the text of each packet,
 * and that a sample depends only on scenario, index and rate. It also checks where each scenario's
 * events fall, how the Bad scenario breaks packets, and that scenario names parse back. The local
 * CountToFrequency undoes FrequencyToCount, so a count can be checked against the hertz it came
 * from.
 */
#include "Scenario.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// What the monitor computes from a count with the default calibration.
double CountToFrequency(int32_t count) {
    // Every count below 150000 adds 0.4 mHz to 60 Hz. For example, 150005 gives (60000 + (-5) *
    // 0.4) / 1000 = 59.998 Hz.
    return (60 * 1000 + (150000 - count) * 0.4) / 1000.0;
}
} // namespace

TEST(ScenarioTest, CountsAndRawVoltagesMatchTheMonitorsConversion) {
    struct TCase {
        double Hz;
        int32_t Count;
    };
    // The two outer cases trace the same formula. 20 Hz is 40000 mHz under 60 Hz, and 40000 / 0.4
    // = 100000 counts above 150000, giving 250000. 100 Hz gives 150000 - 100000 = 50000.
    for (const TCase c : {TCase{60.0, 150000}, TCase{59.998, 150005}, TCase{60.002, 149995},
                          TCase{20.0, 250000}, TCase{100.0, 50000}}) {
        EXPECT_EQ(FrequencyToCount(c.Hz), c.Count) << c.Hz;
        // A tolerance of 0.2 mHz is half of one 0.4 mHz count step, which is the most that
        // rounding to the nearest count can lose.
        EXPECT_NEAR(CountToFrequency(FrequencyToCount(c.Hz)), c.Hz, 0.0002);
    }
    EXPECT_EQ(VoltsToRaw(120.0), 52467);
    // Raw volts are volts times 64 times 6.83168. At 120 V this is 120 * 64 * 6.83168 = 52467.3,
    // which becomes 52467 as tested above.
    EXPECT_NEAR(VoltsToRaw(230.0) / 64.0 / 6.83168, 230.0, 0.01);
}

TEST(ScenarioTest, PacketTexts) {
    TSimSample s;
    s.Frequency = 59.998;
    s.Voltage = 120.0;
    // Without voltage the packet is the count alone; with voltage, a comma and the raw volts
    // follow. A Bad sample sends its BadText in place of both.
    EXPECT_EQ(PacketText(s, false), "150005");
    EXPECT_EQ(PacketText(s, true), "150005,52467");
    s.Bad = true;
    s.BadText = "abc";
    EXPECT_EQ(PacketText(s, true), "abc");
}

TEST(ScenarioTest, SameIndexSameSample) {
    for (const TScenarioInfo& info : Scenarios())
        for (int64_t i : {0, 1, 77, 5000}) {
            // The same arguments are given twice, so a generator that kept state between calls
            // would make the two packet texts differ.
            const TSimSample a = ScenarioSample(info.Scenario, i, 6);
            const TSimSample b = ScenarioSample(info.Scenario, i, 6);
            EXPECT_EQ(PacketText(a, true), PacketText(b, true)) << info.Name << " " << i;
        }
}

TEST(ScenarioTest, EventsHappenWhereTheHelpSaysTheyDo) {
    struct TCase {
        TScenario Scenario;
        double Seconds;
        double MinHz, MaxHz, MinV, MaxV;
    };
    const double rate = 6;
    // Each row allows 3 mHz and 0.3 V either side of the level the scenario should have reached by
    // that second. For example, Step sits 40 mHz under 60 Hz by 50 s, while Ramp is at 59.96 by 34
    // s, at 59.92 by 50 s and back at 60 by 100 s.
    const TCase cases[] = {
        {TScenario::Noise, 10, 59.997, 60.003, 119.7, 120.3},
        {TScenario::Step, 20, 59.997, 60.003, 119.7, 120.3},
        {TScenario::Step, 50, 59.957, 59.963, 119.7, 120.3},
        {TScenario::Ramp, 34, 59.957, 59.963, 119.7, 120.3},
        {TScenario::Ramp, 50, 59.917, 59.923, 119.7, 120.3},
        {TScenario::Ramp, 100, 59.997, 60.003, 119.7, 120.3},
        {TScenario::Over, 30, 60.077, 60.083, 119.7, 120.3},
        {TScenario::Under, 90, 59.897, 59.903, 119.7, 120.3},
        {TScenario::Sag, 25, 59.997, 60.003, 99.7, 100.3},
        {TScenario::Swell, 85, 59.997, 60.003, 129.7, 130.3},
        {TScenario::VStep, 20, 59.997, 60.003, 123.7, 124.3},
        {TScenario::VStep, 40, 59.997, 60.003, 119.7, 120.3},
        {TScenario::Mixed, 25, 59.957, 59.963, 119.7, 120.3},
        {TScenario::Mixed, 60, 60.067, 60.073, 119.7, 120.3},
        {TScenario::Mixed, 90, 59.997, 60.003, 99.7, 100.3},
    };
    for (const TCase& c : cases) {
        // The sample index is seconds times rate, so 50 s at 6 a second is sample 300.
        const TSimSample s = ScenarioSample(c.Scenario, std::lround(c.Seconds * rate), rate);
        const char* name = ScenarioInfo(c.Scenario).Name;
        EXPECT_FALSE(s.Bad) << name;
        EXPECT_GE(s.Frequency, c.MinHz) << name << " at " << c.Seconds;
        EXPECT_LE(s.Frequency, c.MaxHz) << name << " at " << c.Seconds;
        EXPECT_GE(s.Voltage, c.MinV) << name << " at " << c.Seconds;
        EXPECT_LE(s.Voltage, c.MaxV) << name << " at " << c.Seconds;
    }
}

TEST(ScenarioTest, BadScenarioBreaksEveryFourthPacketInSeveralWays) {
    int bad = 0;
    bool sawText = false, sawEmpty = false, sawOutOfRange = false;
    for (int64_t i = 0; i < 40; ++i) {
        const TSimSample s = ScenarioSample(TScenario::Bad, i, 6);
        // In 40 samples the bad ones are indices 3, 7, ... 39, which is the 10 counted below.
        EXPECT_EQ(s.Bad, i % 4 == 3) << i;
        if (!s.Bad)
            continue;
        ++bad;
        sawText |= s.BadText == "abc";
        sawEmpty |= s.BadText.empty();
        sawOutOfRange |= s.BadText == "0" || s.BadText == "275000";
    }
    EXPECT_EQ(bad, 10);
    // All three kinds of damage must turn up within those ten bad packets.
    EXPECT_TRUE(sawText && sawEmpty && sawOutOfRange);
}

TEST(ScenarioTest, NamesRoundTripAndUnknownNamesAreRefused) {
    for (const TScenarioInfo& info : Scenarios())
        EXPECT_EQ(ParseScenario(info.Name), info.Scenario);
    // A name must match as Scenarios writes it: the capitalised "Noise" is refused, and so is the
    // empty string.
    EXPECT_FALSE(ParseScenario("Noise").has_value());
    EXPECT_FALSE(ParseScenario("").has_value());
}
