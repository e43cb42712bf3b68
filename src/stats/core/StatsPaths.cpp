/*
 * Builds the input and output file names of the statistics program. Directories and suffix come
 * either from the settings file at each call or from a TStatsRunSettings snapshot. Both routes
 * share the same private name builders, so for equal settings they give the same names.
 */
#include "StatsPaths.h"
#include "IniFunctions.h"
#include "RecordFileNames.h"
#include "StatsRunSettings.h"
#include <cmath>
#include <cstdio>

namespace {

// An empty directory stays empty, and the base name is then used alone. A value already ending in
// either separator is left as is.
std::string WithSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
        dir += '/';
    return dir;
}

// Drops the time of day: a date of 45000.75 yields the fields of day 45000.
TDateTimeFields DayFields(TDateTime date) {
    return DecodeDateTime(std::floor(date));
}

// Year modulo 100, zero-padded to two digits: 2024 gives "24" and 2005 gives "05".
std::string TwoDigitYear(TDateTime date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2.2d", DayFields(date).Year % 100);
    return buf;
}

// The hour is set on the floored day's fields before HourlyRecordName builds the name.
std::string HourlyName(TDateTime date, int hour, const std::string& suffix) {
    TDateTimeFields f = DayFields(date);
    f.Hour = hour;
    return HourlyRecordName(f, suffix);
}

// "yy,<suffix>,<kind>.csv"
std::string YearFileName(TDateTime date, const std::string& suffix, const char* kind) {
    // For the year 2024 and the suffix S this gives "24,S,stats.csv".
    return TwoDigitYear(date) + "," + suffix + "," + kind + ".csv";
}

} // namespace

std::string GetDataDir() {
    return WithSeparator(ReadIniString("Files", "csv directory", ""));
}

std::string GetStatsDir() {
    return WithSeparator(ReadIniString("Stats", "stats directory", ""));
}

std::string GetLogSuffix() {
    return ReadIniString("Files", "log filename suffix", "0,Vavuvava,Ondrix #3,ACME");
}

std::string DateText(TDateTime date) {
    const TDateTimeFields f = DayFields(date);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%4.4d-%2.2d-%2.2d", f.Year, f.Month, f.Day);
    return buf;
}

std::string HourlyBaseName(TDateTime date, int hour) {
    return HourlyName(date, hour, GetLogSuffix());
}

std::string HourlyFileName(TDateTime date, int hour) {
    return GetDataDir() + HourlyBaseName(date, hour);
}

std::string StatsBaseName(TDateTime date) {
    return YearFileName(date, GetLogSuffix(), "stats");
}

// Reads the settings file twice, once for the directory and once for the suffix.
std::string StatsFileName(TDateTime date) {
    return GetStatsDir() + StatsBaseName(date);
}

std::string HistBaseName(TDateTime date) {
    return YearFileName(date, GetLogSuffix(), "hist");
}

std::string HistFileName(TDateTime date) {
    return GetStatsDir() + HistBaseName(date);
}

std::string HourlyBaseName(const TStatsRunSettings& settings, TDateTime date, int hour) {
    return HourlyName(date, hour, settings.LogSuffix);
}

std::string HourlyFileName(const TStatsRunSettings& settings, TDateTime date, int hour) {
    return settings.DataDir + HourlyBaseName(settings, date, hour);
}

// No settings overload joins a directory to the stats or hist name. Callers prepend
// settings.StatsDir themselves, as WriteStatsRow does by passing it apart from the base name.
std::string StatsBaseName(const TStatsRunSettings& settings, TDateTime date) {
    return YearFileName(date, settings.LogSuffix, "stats");
}

std::string HistBaseName(const TStatsRunSettings& settings, TDateTime date) {
    return YearFileName(date, settings.LogSuffix, "hist");
}
