#pragma once
// The fleet's health as `ondrix-hub --status` prints it: the rows of the view site_health.
#include "HubTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <pqxx/connection>

struct TSiteHealthRow {
    std::string Prefix;
    std::optional<THubTimeMs> LastSeenMs;
    bool Online = false;
    int64_t ReadingsLastHour = 0;
    std::optional<int64_t> ExpectedLastHour; // unknown until the site has readings
    int64_t OpenGaps = 0;
    bool Backfilling = false;
    bool operator==(const TSiteHealthRow&) const = default;
};

// All sites, by prefix. Throws THubStoreError when the query fails.
std::vector<TSiteHealthRow> ReadSiteHealth(pqxx::connection& conn);

// An aligned text table with a header line, one line per site; "No sites yet." without.
std::string FormatSiteHealthTable(const std::vector<TSiteHealthRow>& rows);
