#pragma once
// The web view takes the monitor's feed messages as they are made for publishing (JSON
// texts) and reads back the few numbers its metrics and health need.
#include "DateTime.h"
#include "WebStatus.h"

#include <string>

// The reading of a "reading" payload ({"time": ..., "frequency": ..., ...}) taken at utc.
TWebReading ReadingFromPayload(const std::string& json, TDateTime utc);
// The "type" of an "event" payload, unescaped; empty when it has none.
std::string EventTypeOfPayload(const std::string& json);
