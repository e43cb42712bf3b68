/*
 * Builds record file names from a time's date fields and a site suffix, so the program that writes
 * a record and the one that reads it arrive at the same name.
 */
#include "RecordFileNames.h"

#include <cstdio>

std::string RecordNameSuffix(const std::string& location, const std::string& device,
                             const std::string& company) {
    return "0," + location + "," + device + "," + company;
}

std::string HourlyRecordName(const TDateTimeFields& t, const std::string& suffix) {
    char fields[32];
    // Two-digit fields, with the year taken modulo 100: Year 2024, Month 3, Day 7, Hour 9 give
    // "240307,0900,", and the minutes are dropped.
    std::snprintf(fields, sizeof fields, "%02d%02d%02d,%02d00,", t.Year % 100, t.Month, t.Day,
                  t.Hour);
    return fields + suffix + ".csv";
}

std::string MonthlyRecordName(const TDateTimeFields& t, const std::string& suffix,
                              const std::string& ending) {
    char fields[32];
    std::snprintf(fields, sizeof fields, "%02d%02d01,0000,", t.Year % 100, t.Month);
    return fields + suffix + ending;
}
