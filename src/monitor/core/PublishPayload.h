#pragma once
// The JSON texts that go out to subscribers. Numbers are JSON numbers with the digits the
// hourly files and record files carry; times are ISO-8601 UTC with milliseconds.
#include "DateTime.h"
#include "TriggerHost.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// "2025-03-09T13:59:00.167Z"
std::string IsoUtcText(TDateTime utc);

// {"time": ..., "frequency": 60.001, "voltage": 120.1, "delta": 0.003, "rocof": -0.0002}
// from the reading's hourly data line ("hh:nn:ss.zzz,f[,v],D,R", as
// THourlyRecorder::FormatDataLine makes it): the numbers are the line's own digits, so a
// subscriber sees what the file holds, and the line is formatted only once. No "voltage"
// key when the line has none. The time comes from utc, not from the line. A seq above 0
// closes the object as "seq" (live readings count from 1 at the monitor's start; replayed
// ones carry none), then an occurrence above 0 as "occurrence" (how many earlier lines of
// the reading's hourly file carry the same time stamp, see StampOccurrences.h), so readings
// that share a millisecond stay apart and every other message stays as it was.
std::string ReadingPayload(TDateTime utc, std::string_view dataLine, uint64_t seq = 0,
                           uint32_t occurrence = 0);

// {"date": ..., "start": ..., "stop": ..., "delta_f": -0.041, "slope": -0.0083,
// "type": ...}: the texts of the record line as they stand, its two numbers as numbers
// (null where a field is not a number).
std::string EventPayload(const TTriggerFields& fields);
// The same with "time": the pick-up as ISO-8601 UTC (null when unknown), so a reader need
// not know the site's time zone.
std::string EventPayload(const TTriggerFields& fields, std::optional<TDateTime> startUtc);

// The pick-up of a record line as its "Date" ("mm/dd/yy", years 2000 to 2099) and "Start"
// ("hh:nn:ss") say, in the time base the line was written in; none when they do not read.
std::optional<TDateTime> RecordStartTime(const TTriggerFields& fields);

// text as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);
