#include "StatsPaths.h"
#include "IniFunctions.h"
#include "RecordFileNames.h"
#include <cmath>
#include <cstdio>

namespace {

std::string WithSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
        dir += '/';
    return dir;
}

TDateTimeFields DayFields(TDateTime date) {
    return DecodeDateTime(std::floor(date));
}

std::string TwoDigitYear(TDateTime date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2.2d", DayFields(date).Year % 100);
    return buf;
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
    TDateTimeFields f = DayFields(date);
    f.Hour = hour;
    return HourlyRecordName(f, GetLogSuffix());
}

std::string HourlyFileName(TDateTime date, int hour) {
    return GetDataDir() + HourlyBaseName(date, hour);
}

std::string StatsBaseName(TDateTime date) {
    return TwoDigitYear(date) + "," + GetLogSuffix() + ",stats.csv";
}

std::string StatsFileName(TDateTime date) {
    return GetStatsDir() + StatsBaseName(date);
}

std::string HistBaseName(TDateTime date) {
    return TwoDigitYear(date) + "," + GetLogSuffix() + ",hist.csv";
}

std::string HistFileName(TDateTime date) {
    return GetStatsDir() + HistBaseName(date);
}
