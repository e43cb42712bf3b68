#pragma once
// The texts every trigger stamps its events with. Record files and the event grid are
// read by machines, so they always use '/', ':' and '.' whatever the user's locale.
#include "TriggerHost.h"

#include <string>

// A fresh reading of the clock as "mm/dd/yy".
std::string TriggerDateText(bool useUTC);
// A fresh reading of the clock as "hh:nn:ss".
std::string TriggerTimeText(bool useUTC);
// value with a picture such as "0.000".
std::string TriggerNumberText(const char* picture, double value);
// The six fields joined by single commas, nothing quoted.
std::string JoinTriggerFields(const TTriggerFields& fields);
