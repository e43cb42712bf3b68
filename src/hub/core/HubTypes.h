#pragma once
// What the hub carries from the broker to the database. Numbers stay the texts the site
// sent (the digits of its hourly files), so the database can hold exactly what the files
// hold; an empty text is a missing value (SQL NULL).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Times are ms since 1970-01-01 UTC.
using THubTimeMs = int64_t;

// A half-open time range [FromMs, ToMs).
struct THubRange {
    THubTimeMs FromMs = 0;
    THubTimeMs ToMs = 0;
    bool operator==(const THubRange&) const = default;
};

struct THubReading {
    THubTimeMs TimeMs = 0;
    std::optional<uint64_t> Seq; // live readings only; backfilled ones have none
    std::string Frequency;
    std::string Voltage; // empty: the site records no voltage
    std::string Delta;
    std::string Rocof;
    // How many earlier lines of the site's hourly file carry the same time: readings that
    // share a millisecond are told apart by it (the message's "occurrence", 0 when absent).
    uint16_t Occurrence = 0;
    bool operator==(const THubReading&) const = default;
};

// One line of a site's record file, as its event message carries it.
struct THubEvent {
    THubTimeMs StartMs = 0; // the event's start, UTC
    std::string Date;
    std::string Start;
    std::string Stop;
    std::string Value; // "delta_f" or the value of a level trigger; empty: NULL
    std::string Slope; // empty: NULL
    std::string Type;
    bool operator==(const THubEvent&) const = default;
};

// What a site's retained status says about it.
struct THubSiteStatus {
    bool Online = false;
    std::string Run; // changes at each start of the monitor
    std::string Location;
    std::string Device;
    std::string Company;
    std::string ClockJson; // the status's "clock" object as sent; empty: none
    // Half the width of the site's time uncertainty when its clock says so.
    std::optional<double> ClockUncertaintyMs;
};

enum class THubVerdict { GridWide, Local };

struct THubIncident {
    std::string Kind; // "frequency step", "over-frequency", "under-frequency", "rate of change"
    THubTimeMs StartMs = 0;
    THubTimeMs StopMs = 0;
    std::vector<std::string> Sites; // prefixes, sorted
    THubVerdict Verdict = THubVerdict::Local;
};
