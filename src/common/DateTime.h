#pragma once
// The shared date-time type: days since 1899-12-30, fraction = time of day.
#include <cstdint>

using TDateTime = double;

constexpr double MsPerDay = 86400000.0;
constexpr double SecondsPerDay = 86400.0;

struct TDateTimeFields {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// Calendar fields to a date-time. Fields are taken as given (no range check).
TDateTime EncodeDateTime(const TDateTimeFields& f);
TDateTime EncodeDate(int year, int month, int day);
// A date-time to calendar fields, rounded to the nearest millisecond.
TDateTimeFields DecodeDateTime(TDateTime t);

// Seconds since the Unix epoch (UTC) to a date-time and back.
TDateTime UnixMsToDateTime(int64_t unixMs);
int64_t DateTimeToUnixMs(TDateTime t);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
