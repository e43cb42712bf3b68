#pragma once
// Date-time pictures: "yy"/"yyyy" year, "mm" month, "dd" day, "hh" hour, "nn" minutes,
// "ss" seconds, "zzz" milliseconds; single letters print without a leading zero.
// ':' prints fs.TimeSeparator and '/' fs.DateSeparator; text in double quotes and any
// other character print as they stand. Letters match without regard to case.
#include "DateTime.h"
#include <string>
#include <string_view>

struct TFormatSettings;
std::string FormatDateTime(std::string_view picture, TDateTime t, const TFormatSettings& fs);
