#pragma once
// The JSON answers of /api/status, /api/events, /health and errors.
#include "HealthCheck.h"
#include "TriggerHost.h"
#include "WebStatus.h"

#include <string>
#include <vector>

// Everything a page needs to draw: link, counters, last reading, thresholds, site, and
// each of status.ExtraJson under its key.
std::string StatusJson(const TWebStatus& status);
// {"healthy": true, "reason": "", "last_reading_age_s": 0.12}
std::string HealthJson(const THealth& health);
// [{"date": ..., "start": ..., ...}, ...] in the order given.
std::string EventsJson(const std::vector<TTriggerFields>& events);
// {"error": message}
std::string ErrorJson(const std::string& message);
