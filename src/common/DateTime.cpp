/*
 * Converts between the day-count TDateTime and calendar fields or Unix milliseconds. Dates go
 * through a day count since 1970-01-01 that is computed in 400-year cycles of 146097 days. The
 * years in it are counted from March, so a leap day falls at a year's end. DecodeDateTime first
 * rounds to whole milliseconds and splits days off with floor division, so times before the base
 * day still give a time of day that is not negative.
 */
#include "DateTime.h"

#include <cmath>

namespace {

constexpr int64_t UnixEpochDay = 25569; // 1970-01-01 counted from 1899-12-30
constexpr int64_t MsPerDayInt = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February are counted in the previous year.
    y -= m <= 2;
    // The subtraction makes the division round down for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The day of the year counted from March 1: March 1 gives 0, and January 1 (m+9 = 10) gives
    // 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The shift makes 1970-01-01 come out as 0: that date gives era 4, yoe 369, doy 306 and a sum
    // of 719468.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    // The inverse of DaysFromCivil; adding 719468 moves day 0 back to the start of the March-based
    // cycle.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Division that rounds toward minus infinity: −1 / 86400000 truncates to 0 and is lowered to −1.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

TDateTime EncodeDate(int year, int month, int day) {
    return static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
        UnixEpochDay);
}

TDateTime EncodeDateTime(const TDateTimeFields& f) {
    const double ms = ((f.Hour * 60.0 + f.Minute) * 60.0 + f.Second) * 1000.0 + f.Millisecond;
    return EncodeDate(f.Year, f.Month, f.Day) + ms / MsPerDay;
}

TDateTimeFields DecodeDateTime(TDateTime t) {
    const int64_t totalMs = std::llround(t * MsPerDay);
    // For example, t = −0.25 gives −21,600,000 ms, so days is −1 and msOfDay is 64,800,000: 18:00
    // on 1899-12-29.
    const int64_t days = FloorDiv(totalMs, MsPerDayInt);
    int64_t msOfDay = totalMs - days * MsPerDayInt;
    TDateTimeFields f;
    CivilFromDays(days - UnixEpochDay, f.Year, f.Month, f.Day);
    f.Millisecond = static_cast<int>(msOfDay % 1000);
    msOfDay /= 1000;
    f.Second = static_cast<int>(msOfDay % 60);
    msOfDay /= 60;
    f.Minute = static_cast<int>(msOfDay % 60);
    f.Hour = static_cast<int>(msOfDay / 60);
    return f;
}

TDateTime UnixMsToDateTime(int64_t unixMs) {
    // Unix ms 0 gives 25569.0, midnight on 1970-01-01.
    return static_cast<double>(UnixEpochDay) + static_cast<double>(unixMs) / MsPerDay;
}

int64_t DateTimeToUnixMs(TDateTime t) {
    return std::llround((t - static_cast<double>(UnixEpochDay)) * MsPerDay);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year))
        return 29;
    return Days[(month - 1) % 12];
}
