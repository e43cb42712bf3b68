#pragma once
// The names of the monitor's record files, shared by the monitor that writes them and the
// statistics program that reads them back. Both follow the IEEE C37.232 convention: date
// and time fields, then a suffix naming the site ("0,<Location>,<Device Name>,<Company>":
// time code, then the three names).
#include "DateTime.h"

#include <string>

// "0,<location>,<device>,<company>".
std::string RecordNameSuffix(const std::string& location, const std::string& device,
                             const std::string& company);

// "yymmdd,hh00,<suffix>.csv": the hourly data file for the hour of t (minutes and below
// are ignored).
std::string HourlyRecordName(const TDateTimeFields& t, const std::string& suffix);

// "yymm01,0000,<suffix><ending>": the monthly record file for the month of t, with an
// ending such as ",trigger.csv".
std::string MonthlyRecordName(const TDateTimeFields& t, const std::string& suffix,
                              const std::string& ending);
