#pragma once
// A stored reading written back as the line of the hourly file it came from.
#include "HubTypes.h"

#include <string>

// "hh:nn:ss.zzz,f[,v],D,R": the UTC time of day of timeMs, then the numbers' texts as the
// database gives them back (numeric keeps the digits it was given); no voltage column when
// voltage is empty.
std::string ReadingLineText(THubTimeMs timeMs, const std::string& frequency,
                            const std::string& voltage, const std::string& delta,
                            const std::string& rocof);

// "hh:nn:ss.zzz" of timeMs in UTC.
std::string UtcTimeOfDayText(THubTimeMs timeMs);
