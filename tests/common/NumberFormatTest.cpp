/*
 * Checks the number text conversions. FormatFloat turns a double into text by a picture such as
 * "0.##", TryStrToFloat and TryStrToInt parse text back, and StrToIntDef and StrToFloatDef fall
 * back to a default when parsing fails. The decimal separator always comes from the
 * TFormatSettings passed in, either MachineFormat() or the comma settings built here. Cases sit in
 * tables run by loops, and each row prints its own input when it fails.
 */
#include "NumberFormat.h"
#include "FormatSettings.h"

#include <gtest/gtest.h>

namespace {

// These settings differ from the defaults only in the decimal separator, so the tests can show
// that formatting and parsing follow the settings they are given.
TFormatSettings DecimalComma() {
    TFormatSettings fs;
    fs.DecimalSeparator = ",";
    return fs;
}

struct TPictureCase {
    const char* Picture;
    double Value;
    const char* Expected;
};

// '0' always prints a digit and '#' prints one only where the number has one. The digits after the
// point set where rounding happens, half away from zero. For example, 99.96 under "0.0" rounds to
// 100.0 and gains a digit. -0.0004 under "0.000" rounds to zero and so loses its minus sign.
TEST(FormatFloat, FollowsThePictureRules) {
    const TPictureCase cases[] = {
        {"#.000", 60.0, "60.000"},
        {"#.000", 59.998, "59.998"},
        {"#.000", 0.5, ".500"}, // '#' prints nothing where the number has no digit
        {"0.000", 0.5, "0.500"},
        {"0.000", -0.004, "-0.004"},
        {"0.000", -0.0004, "0.000"},   // rounds to zero: no minus sign
        {"0.0000", 0.00125, "0.0013"}, // half away from zero
        {"0.0000", -0.00125, "-0.0013"},
        {"0.000", 2.0005, "2.001"}, // decided on 15 significant digits, not on binary
        {"0.0", 119.99932, "120.0"},
        {"0.0", 2.25, "2.3"},
        {"0.0", 99.96, "100.0"}, // carry into a new digit
        {"##.000", 5.5, "5.500"},
        {"##", 0.0, ""},
        {"##", 12.4, "12"},
        {"##", 9.5, "10"},
        {"0.##", 1.0, "1"},
        {"0.##", 1.5, "1.5"},
        {"0.##", 1.256, "1.26"},
        {"00000", 150005.0, "150005"},
        {"00000", 12.0, "00012"},
        {"0.0", 1e9, "1000000000.0"},
        {"0.0", -1e9, "-1000000000.0"},
        {"0.0%", 30.0, "30.0%"},
    };
    // The picture and the value are streamed after a failed expectation so the failing row can be
    // told apart.
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.Picture, c.Value, MachineFormat()), c.Expected)
            << c.Picture << " " << c.Value;
}

TEST(FormatFloat, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(FormatFloat("#.000", 59.998, DecimalComma()), "59,998");
    EXPECT_EQ(FormatFloat("0.##", 2.0, DecimalComma()), "2");
}

// Accepted text may have blanks around it, a sign, an exponent, or digits on only one side of the
// point. Trailing letters, a second point, a bare exponent, a comma under machine settings and
// "inf" are all refused.
TEST(TryStrToFloat, AcceptsOnlyWholeDecimalNumbers) {
    struct {
        const char* Text;
        bool Ok;
        double Value;
    } cases[] = {
        {"0.019", true, 0.019}, {" 1.5 ", true, 1.5},   {"+2", true, 2.0},  {"-3.25", true, -3.25},
        {"1e3", true, 1000.0},  {"2.5E-1", true, 0.25}, {"5.", true, 5.0},  {".5", true, 0.5},
        {"", false, 0},         {".", false, 0},        {"abc", false, 0},  {"1.2.3", false, 0},
        {"1e", false, 0},       {"12a", false, 0},      {"0,05", false, 0}, {"inf", false, 0},
    };
    for (const auto& c : cases) {
        // The value is compared only when parsing succeeds, so what a failed parse leaves in it is
        // not checked.
        double value = -99;
        EXPECT_EQ(TryStrToFloat(c.Text, value, MachineFormat()), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_DOUBLE_EQ(value, c.Value) << c.Text;
        }
    }
}

// The separator replaces the point rather than adding to it, so "0.05" fails under comma settings.
TEST(TryStrToFloat, WithADecimalCommaAPointDoesNotParse) {
    double value = 0;
    EXPECT_FALSE(TryStrToFloat("0.05", value, DecimalComma()));
    ASSERT_TRUE(TryStrToFloat("0,05", value, DecimalComma()));
    EXPECT_DOUBLE_EQ(value, 0.05);
}

// Leading blanks are accepted but a trailing blank is not, unlike TryStrToFloat. The range is
// checked at the int32 limits: 2147483648 is one past INT32_MAX and fails.
TEST(TryStrToInt, AcceptsASignedDecimalWithLeadingBlanks) {
    struct {
        const char* Text;
        bool Ok;
        int32_t Value;
    } cases[] = {
        {"10", true, 10},
        {"  10", true, 10},
        {"-5", true, -5},
        {"+7", true, 7},
        {"-2147483648", true, INT32_MIN},
        {"2147483647", true, INT32_MAX},
        {"2147483648", false, 0},
        {"50.0", false, 0},
        {"10 ", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"abc", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        int32_t value = -99;
        EXPECT_EQ(TryStrToInt(c.Text, value), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(value, c.Value) << c.Text;
        }
    }
    // Both default forms return the given default for text that does not parse, here letters and
    // empty text.
    EXPECT_EQ(StrToIntDef("letters", 150000), 150000);
    EXPECT_DOUBLE_EQ(StrToFloatDef("", 0.019, MachineFormat()), 0.019);
}

} // namespace
