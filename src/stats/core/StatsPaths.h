#pragma once
// Where the statistics program finds the hourly files and puts its yearly output files.
// Every routine reads the settings file anew, so a changed setting counts at once.
#include "DateTime.h"
#include <string>

struct TStatsRunSettings;

// "Files"/"csv directory" and "Stats"/"stats directory", with a '/' appended when the
// value is not empty and ends in neither '/' nor '\'.
std::string GetDataDir();
std::string GetStatsDir();
// "Files"/"log filename suffix": the part of the monitor's hourly file names after the
// date and hour fields.
std::string GetLogSuffix();

// The calendar day of date (its fraction ignored) as "yyyy-mm-dd".
std::string DateText(TDateTime date);

// "yymmdd,hh00,<suffix>.csv" without and with the data directory.
std::string HourlyBaseName(TDateTime date, int hour);
std::string HourlyFileName(TDateTime date, int hour);

// "yy,<suffix>,stats.csv" and "yy,<suffix>,hist.csv": one file per calendar year of the
// processed day, without and with the stats directory.
std::string StatsBaseName(TDateTime date);
std::string StatsFileName(TDateTime date);
std::string HistBaseName(TDateTime date);
std::string HistFileName(TDateTime date);

// The same names from the settings a run started with, not from the file as it is now.
std::string HourlyBaseName(const TStatsRunSettings& settings, TDateTime date, int hour);
std::string HourlyFileName(const TStatsRunSettings& settings, TDateTime date, int hour);
std::string StatsBaseName(const TStatsRunSettings& settings, TDateTime date);
std::string HistBaseName(const TStatsRunSettings& settings, TDateTime date);
