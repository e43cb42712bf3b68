#pragma once
// Which of the monitor's files hold a day's readings and a range's events, with names
// built only from checked date parts, and the events read back from them.
#include "TriggerHost.h"
#include "WebRequest.h"

#include <string>
#include <vector>

// The 24 hourly files of date in folder (ending in '/'), hour 0 first. suffix: the
// site's record name suffix (TComNames::RecordNameSuffix).
std::vector<std::string> HourlyFilesOfDay(const std::string& folder, const std::string& suffix,
                                          const TWebDate& date);

// Every record line of the trigger and voltage-change files whose date lies from first to
// last (inclusive), in the order of the files: month by month, triggers before voltage
// changes. Missing files hold no events; unreadable lines are skipped.
std::vector<TTriggerFields> EventsBetween(const std::string& folder, const std::string& suffix,
                                          const TWebDate& first, const TWebDate& last);
