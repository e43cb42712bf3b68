#pragma once
// The daily run time, "Stats"/"run time": "H:M" in UTC.
#include <string>
#include <string_view>

struct TRunTime {
    int Hour = 0;
    int Minute = 5;
};

// The text, without its surrounding blanks, split at every ':' into exactly two decimal
// integers, an hour in 0..23 and a minute in 0..59 ("7:5" is 07:05). False for anything
// else: "7", "07:30:00", "24:00", "12:60", "-1:30", "a:b", an empty text.
bool ParseRunTime(std::string_view text, TRunTime& runTime);

// The stored run time (default "00:05"); a value that is not a run time means 00:05, so a
// hand-edited file never stops the scheduler.
std::string StoredRunTimeText();
TRunTime StoredRunTime();
