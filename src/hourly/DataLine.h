#pragma once
// One line of a monitor's hourly data file turned into a sample.
//
// The line (UTF-8, without its line break) must hold at least 12 characters; characters
// 1-2, 4-5, 7-8 and 10-12 must each read as a whole as a decimal integer 0..65535, the
// hour at most 23, the minute and second at most 59 (characters 3, 6 and 9 are not looked
// at). At least three commas must follow. The columns after the time are:
//   five columns: time, frequency, voltage, delta, rate of change
//   four columns: time, frequency, delta, rate of change (the monitor's line for a
//                 reading without voltage; voltage 0)
// A column that does not read as a number with '.' as decimal point counts as 0, so a
// sixth column spoils the rate of change of its line. A frequency of 0 rejects the line.
#include <string_view>

struct TDataSample {
    double Freq = 0;
    double Volt = 0;
    double Delta = 0;
    double Rocof = 0;
};

// True when the line is a valid sample; sample is then filled in.
bool ParseDataLine(std::string_view line, TDataSample& sample);

// A column's number, or 0 when the text is not one.
double ColumnValue(std::string_view text);
