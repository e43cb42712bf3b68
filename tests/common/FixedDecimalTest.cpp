// AppendFixed must write exactly what FormatFloat writes for every float: the hourly
// files depend on it. Millions of values, spread over the ranges readings take and well
// beyond, with the half-way cases that rounding gets wrong first.
#include "FixedDecimal.h"
#include "FormatSettings.h"
#include "NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

struct TPicture {
    const char* Text;
    int Decimals;
    bool LeadingZero;
};
constexpr TPicture Pictures[] = {{"#.000", 3, false}, {"0.0", 1, true},     {"0.000", 3, true},
                                 {"0.0000", 4, true}, {"0", 0, true},       {"0.00", 2, true},
                                 {"#.0", 1, false},   {"0.000000", 6, true}};

std::string Fixed(float value, const TPicture& p) {
    std::string out = "x";
    AppendFixed(out, value, p.Decimals, p.LeadingZero);
    return out.substr(1);
}

void ExpectSameAsFormatFloat(float value) {
    for (const TPicture& p : Pictures)
        ASSERT_EQ(Fixed(value, p), FormatFloat(p.Text, value, MachineFormat()))
            << p.Text << " " << std::hexfloat << value;
}

} // namespace

TEST(FixedDecimal, HalfWayValuesRoundAwayFromZeroAndZeroHasNoSign) {
    EXPECT_EQ(Fixed(0.0625f, Pictures[2]), "0.063");
    EXPECT_EQ(Fixed(-0.0625f, Pictures[2]), "-0.063");
    EXPECT_EQ(Fixed(2.5f, Pictures[4]), "3");
    EXPECT_EQ(Fixed(-0.0004f, Pictures[2]), "0.000");
    EXPECT_EQ(Fixed(0.5f, Pictures[0]), ".500");
    EXPECT_EQ(Fixed(60.001f, Pictures[0]), "60.001");
    for (const float v :
         {0.0625f, -0.0625f, 2.5f, -0.0004f, 0.5f, 60.001f, 0.0f, -0.0f, 0.00005f, 0.00015f,
          59.9995f, 1e9f, -3e12f, 1e-40f, std::numeric_limits<float>::infinity(), std::nanf("")})
        ExpectSameAsFormatFloat(v);
}

TEST(FixedDecimal, EveryFloatAroundTheValuesReadingsTakeMatchesFormatFloat) {
    // 20 000 consecutive floats each way from frequency, voltage, delta and slope values.
    for (const float centre : {60.0f, 50.0f, 120.0f, 0.04f, -0.04f, 0.0002f, 0.0f}) {
        float up = centre, down = centre;
        for (int i = 0; i < 20000 && !HasFatalFailure(); ++i) {
            ExpectSameAsFormatFloat(up);
            ExpectSameAsFormatFloat(down);
            up = std::nextafter(up, 1e30f);
            down = std::nextafter(down, -1e30f);
        }
    }
}

TEST(FixedDecimal, RandomFloatsOfEveryMagnitudeMatchFormatFloat) {
    std::mt19937 random(20251214);
    for (int i = 0; i < 400000 && !HasFatalFailure(); ++i) {
        const uint32_t bits = random();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        ExpectSameAsFormatFloat(v);
        // Decimal-looking values, where half-way points sit.
        ExpectSameAsFormatFloat(
            static_cast<float>(static_cast<int32_t>(random() % 2000001) - 1000000) /
            static_cast<float>(std::pow(10, random() % 7)));
    }
}
