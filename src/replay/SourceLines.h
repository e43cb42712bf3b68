#pragma once
// The text of one line of each source kind turned into a reading. Every routine takes a
// line without its line end and returns false for a line it cannot use.
#include "ReplayReading.h"

#include <cstdint>
#include <string_view>

// A line of the monitor's hourly file, "hh:nn:ss.zzz,f[,v],D,R": four columns carry no
// voltage. hourFileDayMs is midnight of the file's day (from its name) in milliseconds
// since 1899-12-30; the line gives the time of day. The time stamp must be exact: two
// digits each, ':' ':' '.', three digits of milliseconds.
bool ParseHourlyLine(std::string_view line, int64_t fileDayMs, TReplayReading& reading);

// "time,frequency" with an ISO-8601 UTC time: "YYYY-MM-DD" then 'T' or a blank, then
// "hh:mm:ss" with an optional fraction (rounded to the millisecond), then an optional "Z"
// or "+00:00". Blanks around either column are allowed.
bool ParseCsvLine(std::string_view line, TReplayReading& reading);
// Only the time column of such a line: used to tell a CSV file from the other kinds.
bool ParseIsoUtcMs(std::string_view text, int64_t& ms);

// A playback line: one frequency in the user's decimal format, as the monitor's playback
// reads it; a line that holds no number, or 0, is skipped by the monitor and so here.
bool ParsePlaybackLine(std::string_view line, float& freq);

// "yymmdd,hh00,..." at the start of a file name: midnight of that day (20yy) in ms since
// 1899-12-30, and the hour. False for any other name.
bool ParseHourlyFileName(std::string_view name, int64_t& dayMs, int& hour);
