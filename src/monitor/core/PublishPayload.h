#pragma once
// The JSON texts that go out to subscribers. Numbers are JSON numbers with the digits the
// hourly files and record files carry; times are ISO-8601 UTC with milliseconds.
#include "DateTime.h"
#include "TriggerHost.h"

#include <string>

// "2025-03-09T13:59:00.167Z"
std::string IsoUtcText(TDateTime utc);

// {"time": ..., "frequency": 60.001, "voltage": 120.1, "delta": 0.003, "rocof": -0.0002};
// no "voltage" key when v is 0 or less (the reading carried none).
std::string ReadingPayload(TDateTime utc, float f, float v, float D, float R);

// {"date": ..., "start": ..., "stop": ..., "delta_f": -0.041, "slope": -0.0083,
// "type": ...}: the texts of the record line as they stand, its two numbers as numbers
// (null where a field is not a number).
std::string EventPayload(const TTriggerFields& fields);

// text as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);
