#pragma once
// The sites' messages, read from their JSON and checked field by field. A refusal says
// which kind of bad input it was and why.
#include "HubBadInput.h"
#include "HubTypes.h"
#include "JsonValue.h"

#include <optional>
#include <string>
#include <vector>

struct THubRefusal {
    THubBadInput Kind = THubBadInput::BadField;
    std::string Why;
};

struct THubReadingsBatch {
    std::string Run; // empty: not sent
    std::vector<THubReading> Readings;
};

// A message on PREFIX/backfill/readings: readings, the end, or a refusal.
struct THubBackfillReply {
    std::string Id; // empty when the site could not read it
    std::vector<THubReading> Readings;
    std::optional<uint64_t> Count; // the end
    std::optional<std::string> Error;
};

// Each returns the refusal, or nullopt with out filled.
std::optional<THubRefusal> ReadReading(const TJsonValue& json, bool live, THubReading& out);
std::optional<THubRefusal> ReadReadingsBatch(const TJsonValue& json, THubReadingsBatch& out);
std::optional<THubRefusal> ReadStatus(const TJsonValue& json, THubSiteStatus& out);
std::optional<THubRefusal> ReadEvent(const TJsonValue& json, THubEvent& out);
std::optional<THubRefusal> ReadBackfillReply(const TJsonValue& json, THubBackfillReply& out);

// The "clock" object back to its text, and the uncertainty it states (its estimated
// error when synchronised, else its maximum error).
std::string JsonToText(const TJsonValue& json);
std::optional<double> ClockUncertaintyMs(const TJsonValue& clock);
