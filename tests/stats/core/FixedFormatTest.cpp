/*
 * Checks that FormatFixed with machine settings gives the same digits as printf's %.*f for large,
 * tiny, negative and rounding cases, and that it uses the decimal separator of the settings it is
 * given.
 */
#include "FixedFormat.h"
#include "FormatSettings.h"
#include <gtest/gtest.h>

TEST(FixedFormat, DigitsAsPrintfGivesThem) {
    const struct {
        double Value;
        int Decimals;
        const char* Text;
    } cases[] = {
        {1e9, 1, "1000000000.0"},
        {-1e9, 1, "-1000000000.0"},
        {0.0123, 6, "0.012300"},
        {51, 4, "51.0000"},
        {-0.375, 6, "-0.375000"},
        {0.00005, 4, "0.0001"},
        {2.5, 0, "2"},
        {-0.00001, 4, "-0.0000"},
        {121.05, 1, "121.0"},
    };
    for (const auto& c : cases) {
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.*f", c.Decimals, c.Value);
        // The table is first checked against printf, so an error in the expected text shows apart
        // from an error in FormatFixed.
        EXPECT_EQ(printed, std::string(c.Text)) << "case itself is off";
        EXPECT_EQ(FormatFixed(c.Value, c.Decimals, MachineFormat()), c.Text);
    }
    TFormatSettings comma;
    comma.DecimalSeparator = ",";
    EXPECT_EQ(FormatFixed(-1.5, 2, comma), "-1,50");
}
