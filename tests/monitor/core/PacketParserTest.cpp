/*
 * Checks ParsePacket, which splits packet text into an integer count and an optional voltage
 * field, and CountToFrequency, which turns a count into hertz with the monitor settings. Expected
 * voltages are worked out as the raw value divided by 64 and by the scale passed to the parser, in
 * double and then narrowed to float, as the comparison does.
 */
#include "PacketParser.h"

#include <gtest/gtest.h>

#include <string>

TEST(PacketParserTest, Grammar) {
    struct TCase {
        std::string Text;
        int32_t Count;
        double Volt;
    } const cases[] = {
        {"150000", 150000, 0},
        {"150000,52467", 150000, 52467 / 64.0 / static_cast<double>(6.83168f)},
        {"150000,", 150000, 0},
        {"150000,abc", 150000, 0},
        {"150000,-640", 150000, -640 / 64.0 / static_cast<double>(6.83168f)},
        {"150000,1,2", 150000, 0},
        {" 150000", 150000, 0},
        {"+150000", 150000, 0},
        {"abc", -1, 0},
        {"", -1, 0},
        {",150000", -1, 150000 / 64.0 / static_cast<double>(6.83168f)},
        {"-5", -5, 0},
        {"0x10", -1, 0},
        {"99999999999", -1, 0},
    };
    for (const TCase& c : cases) {
        const TParsedPacket p = ParsePacket(c.Text, 6.83168f);
        EXPECT_EQ(p.Count, c.Count) << "\"" << c.Text << "\"";
        EXPECT_EQ(p.Volt, static_cast<float>(c.Volt)) << "\"" << c.Text << "\"";
    }
}

TEST(PacketParserTest, CountToFrequency) {
    // Default settings give 60 × (2 − count / 150000): 150005 counts is 59.998 Hz, 0 is 120 Hz and
    // 275000 is 10 Hz.
    TMonitorSettings s;
    struct TCase {
        int32_t Count;
        float Expected;
    } const cases[] = {
        {150000, 60.0f},   {149995, 60.002f},
        {150005, 59.998f}, {250000, 20.0f},
        {50000, 100.0f},   {0, 120.0f},
        {275000, 10.0f},   {2147483647, static_cast<float>(60 * (2 - 2147483647.0 / 150000))},
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(CountToFrequency(c.Count, s), c.Expected, 2e-6 * std::abs(c.Expected))
            << c.Count;
    // Just past 250000 the result drops below 20, so nothing is clamped at that bound.
    EXPECT_LT(static_cast<double>(CountToFrequency(250001, s)), 20.0);
    EXPECT_EQ(CountToFrequency(250000, s), 20.0f);
    EXPECT_EQ(CountToFrequency(50000, s), 100.0f);

    // Settings that would overflow 32-bit arithmetic still give a number.
    s.FCalibrationCounts = -2147483647 - 1;
    s.FBaseFreq = 2147483647;
    s.FFreqResolution = 1.0f;
    EXPECT_FLOAT_EQ(CountToFrequency(2147483647, s),
                    static_cast<float>((2147483647000.0 - 4294967295.0) / 1000.0));
}
