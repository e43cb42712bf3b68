#pragma once
// The JSON texts that go out to subscribers. Numbers are JSON numbers with the digits the
// hourly files and record files carry; times are ISO-8601 UTC with milliseconds.
#include "DateTime.h"
#include "TriggerHost.h"

#include <string>
#include <string_view>

// "2025-03-09T13:59:00.167Z"
std::string IsoUtcText(TDateTime utc);

// {"time": ..., "frequency": 60.001, "voltage": 120.1, "delta": 0.003, "rocof": -0.0002}
// from the reading's hourly data line ("hh:nn:ss.zzz,f[,v],D,R", as
// THourlyRecorder::FormatDataLine makes it): the numbers are the line's own digits, so a
// subscriber sees what the file holds, and the line is formatted only once. No "voltage"
// key when the line has none. The time comes from utc, not from the line.
std::string ReadingPayload(TDateTime utc, std::string_view dataLine);

// {"date": ..., "start": ..., "stop": ..., "delta_f": -0.041, "slope": -0.0083,
// "type": ...}: the texts of the record line as they stand, its two numbers as numbers
// (null where a field is not a number).
std::string EventPayload(const TTriggerFields& fields);

// text as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);
