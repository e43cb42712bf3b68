#include "DataLine.h"
#include "FormatSettings.h"
#include "NumberFormat.h"
#include <gtest/gtest.h>
#include <string>

namespace {

struct TLineCase {
    const char* Line;
    bool Valid;
    double Freq, Volt, Delta, Rocof;
};

const TLineCase LineCases[] = {
    // Five columns: time, frequency, voltage, delta, rate of change.
    {"00:00:00.000,50.012,120.5,0.003,0.0012", true, 50.012, 120.5, 0.003, 0.0012},
    {"14:03:07.250,59.998,120.3,-0.004,0.0012", true, 59.998, 120.3, -0.004, 0.0012},
    // Four columns are the monitor's reading without a voltage.
    {"14:03:07.417,60.001,0.002,-0.0003", true, 60.001, 0, 0.002, -0.0003},
    // Only two commas.
    {"00:00:00.000,50.012,120.5", false, 0, 0, 0, 0},
    {"00:00:00.000,50.012", false, 0, 0, 0, 0},
    // Time stamps.
    {"24:00:00.000,50,120,0.1,0.2", false, 0, 0, 0, 0},
    {"23:60:00.000,50,120,0.1,0.2", false, 0, 0, 0, 0},
    {"23:59:60.000,50,120,0.1,0.2", false, 0, 0, 0, 0},
    {"-1:00:00.000,50,120,0.1,0.2", false, 0, 0, 0, 0},
    {"23:59:59.999,50,120,0.1,0.2", true, 50, 120, 0.1, 0.2},
    {"23x59x59x999,50,120,0.1,0.2", true, 50, 120, 0.1, 0.2},
    {"00:00:00.abc,50,120,0.1,0.2", false, 0, 0, 0, 0},
    {"0a:00:00.000,50,120,0.1,0.2", false, 0, 0, 0, 0},
    {"00:00:00.00", false, 0, 0, 0, 0},
    {"", false, 0, 0, 0, 0},
    // Separators are characters, whatever their size in bytes.
    {"23\xC2\xB7"
     "59\xC2\xB7"
     "59\xC2\xB7"
     "999,50,120,0.1,0.2",
     true, 50, 120, 0.1, 0.2},
    {"00\xC2\xB7"
     "0",
     false, 0, 0, 0, 0},
    // Frequency 0, empty or not a number rejects the line.
    {"00:00:00.000,0.000,120,0.1,0.2", false, 0, 0, 0, 0},
    {"00:00:00.000,-0.000,120,0.1,0.2", false, 0, 0, 0, 0},
    {"00:00:00.000,,120,0.1,0.2", false, 0, 0, 0, 0},
    {"00:00:00.000,abc,120,0.1,0.2", false, 0, 0, 0, 0},
    // Other columns that are not numbers count as 0.
    {"00:00:00.000,50.012,abc,0.003,0.0012", true, 50.012, 0, 0.003, 0.0012},
    {"00:00:00.000,50.012,120.5,x,y", true, 50.012, 120.5, 0, 0},
    // A sixth column spoils the rate of change.
    {"00:00:00.000,50.012,120.5,0.003,0.0012,9", true, 50.012, 120.5, 0.003, 0},
    // Numbers in other shapes still read.
    {"00:00:00.000,5.0012e1, 120.5,+0.003,-.5", true, 50.012, 120.5, 0.003, -0.5},
    {"00:00:00.000,50.01234567890123456,120,0,0", true, 50.01234567890123456, 120, 0, 0},
};

} // namespace

TEST(DataLine, FollowsTheLineRule) {
    for (const TLineCase& c : LineCases) {
        SCOPED_TRACE(c.Line);
        TDataSample s;
        ASSERT_EQ(ParseDataLine(c.Line, s), c.Valid);
        if (!c.Valid)
            continue;
        EXPECT_EQ(s.Freq, c.Freq);
        EXPECT_EQ(s.Volt, c.Volt);
        EXPECT_EQ(s.Delta, c.Delta);
        EXPECT_EQ(s.Rocof, c.Rocof);
    }
}

TEST(DataLine, ColumnValueMatchesTheGeneralParser) {
    // The quick path for plain decimals must give the very same double.
    const char* texts[] = {"0",
                           "50",
                           "50.012",
                           "-0.0003",
                           "0.1",
                           "0.3",
                           "59.998",
                           "123456789012345",
                           "1234567890.12345",
                           "0.000000000000001",
                           "999999999999999.9",
                           "60.001",
                           "-120.45678",
                           "0.0012",
                           "7.0000000000000"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        double expected = -1;
        ASSERT_TRUE(TryStrToFloat(t, expected, MachineFormat()));
        EXPECT_EQ(ColumnValue(t), expected);
    }
    for (const char* t : {"", "-", ".", "1,5", "abc", "0.0012,9"})
        EXPECT_EQ(ColumnValue(t), 0) << t;
}
