/*
 * Builds the JSON texts of the hub's retained status and of a published incident by appending keys
 * and values to one string in a fixed order. HubStatusJson writes the hub-wide fields, then the
 * bad-input counters keyed by kind name, then each site through AppendSite, and AppendSite uses
 * AppendRange for gaps and the current backfill. IncidentJson writes one incident together with
 * the online-site count its caller passes in. Absent times and numbers become JSON null, and
 * strings go through AppendJsonString.
 */
#include "HubStatus.h"

#include "IsoTime.h"
#include "JsonText.h"

#include <cstdio>

namespace {

// At most this many gaps per site are listed; their number is always given.
constexpr std::size_t ListedGaps = 10;

// A time is written as quoted FormatIsoUtcMs text, or as a bare null when it is absent.
void AppendTime(std::string& out, const std::optional<THubTimeMs>& ms) {
    if (ms) {
        out += '"';
        out += FormatIsoUtcMs(*ms);
        out += '"';
    } else {
        out += "null";
    }
}

void AppendNumber(std::string& out, const std::optional<long long>& value) {
    out += value ? std::to_string(*value) : "null";
}

// Both ends of a range are always set, so a range object never contains null.
void AppendRange(std::string& out, const THubRange& range) {
    out += "{\"from\": ";
    AppendTime(out, range.FromMs);
    out += ", \"to\": ";
    AppendTime(out, range.ToMs);
    out += '}';
}

void AppendSite(std::string& out, const THubSiteHealth& site) {
    out += "{\"prefix\": ";
    AppendJsonString(out, site.Prefix);
    out += ", \"online\": ";
    out += site.Online ? "true" : "false";
    out += ", \"last_seen\": ";
    AppendTime(out, site.LastSeenMs);
    out += ", \"readings_last_hour\": " + std::to_string(site.ReadingsLastHour);
    out += ", \"expected_last_hour\": ";
    AppendNumber(out, site.ExpectedLastHour);
    out += ", \"open_gaps\": " + std::to_string(site.OpenGaps.size());
    // gap_ms sums the lengths of every open gap, not only the listed ones: gaps [0,1000) and
    // [5000,5500) give 1500.
    THubTimeMs missingMs = 0;
    for (const THubRange& gap : site.OpenGaps)
        missingMs += gap.ToMs - gap.FromMs;
    out += ", \"gap_ms\": " + std::to_string(missingMs);
    out += ", \"gaps\": [";
    // Only the first ListedGaps gaps are written, while open_gaps above keeps the full count: 12
    // gaps give open_gaps 12 and 10 entries here.
    for (std::size_t i = 0; i < site.OpenGaps.size() && i < ListedGaps; ++i) {
        if (i > 0)
            out += ", ";
        AppendRange(out, site.OpenGaps[i]);
    }
    out += "], \"backfill\": ";
    // backfill is null when no range is being asked for.
    if (site.Backfill)
        AppendRange(out, *site.Backfill);
    else
        out += "null";
    out += '}';
}

} // namespace

std::string HubStatusJson(const THubHealth& health) {
    // The state is written as "online" in every status this function produces.
    std::string out = "{\"state\": \"online\", \"time\": ";
    AppendTime(out, health.NowMs);
    out += ", \"started\": ";
    AppendTime(out, health.StartedMs);
    out += ", \"broker_connected\": ";
    out += health.BrokerConnected ? "true" : "false";
    out += ", \"database_ok\": ";
    out += health.DatabaseOk ? "true" : "false";
    char rate[32];
    // The rate is rounded to one decimal, so 12.345 is written as 12.3.
    std::snprintf(rate, sizeof rate, "%.1f", health.ReadingsPerSecond);
    out += ", \"readings_per_second\": ";
    out += rate;
    out += ", \"insert_lag_ms\": {\"p50\": ";
    AppendNumber(out, health.LagP50Ms);
    out += ", \"p99\": ";
    AppendNumber(out, health.LagP99Ms);
    out += ", \"max\": ";
    AppendNumber(out, health.LagMaxMs);
    out += "}, \"pending\": " + std::to_string(health.Pending);
    out += ", \"bad_input\": {";
    // The BadInput array has HubBadInputKinds entries, so index i cast back to THubBadInput gives
    // the name of the counter it holds.
    for (std::size_t i = 0; i < HubBadInputKinds; ++i) {
        if (i > 0)
            out += ", ";
        out += '"';
        out += HubBadInputName(static_cast<THubBadInput>(i));
        out += "\": " + std::to_string(health.BadInput[i]);
    }
    // sites_online is counted from the sites' own Online flags, not passed in.
    std::size_t online = 0;
    for (const THubSiteHealth& site : health.Sites)
        online += site.Online ? 1 : 0;
    out += "}, \"sites_online\": " + std::to_string(online);
    out += ", \"sites\": [";
    for (std::size_t i = 0; i < health.Sites.size(); ++i) {
        if (i > 0)
            out += ", ";
        AppendSite(out, health.Sites[i]);
    }
    out += "]}";
    return out;
}

std::string IncidentJson(const THubIncident& incident, std::size_t onlineSites) {
    std::string out = "{\"kind\": ";
    AppendJsonString(out, incident.Kind);
    out += ", \"start\": ";
    AppendTime(out, incident.StartMs);
    out += ", \"stop\": ";
    AppendTime(out, incident.StopMs);
    out += ", \"sites\": [";
    for (std::size_t i = 0; i < incident.Sites.size(); ++i) {
        if (i > 0)
            out += ", ";
        AppendJsonString(out, incident.Sites[i]);
    }
    out += "], \"verdict\": ";
    // Any verdict other than GridWide is written as "local".
    out += incident.Verdict == THubVerdict::GridWide ? "\"grid-wide\"" : "\"local\"";
    out += ", \"sites_online\": " + std::to_string(onlineSites) + "}";
    return out;
}
