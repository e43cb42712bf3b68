#pragma once
// The eight kinds of event the triggers record, told apart by the record line's type
// field (its last field: "Delta +", "Over 60.050", "VT ROC", "Volt Under 105.0",
// "VDelta-", "Step+", ...).
#include <array>
#include <string_view>

enum TEventKind : int {
    ekDelta,
    ekOver,
    ekUnder,
    ekVtRoc,
    ekVoltOver,
    ekVoltUnder,
    ekVoltDelta,
    ekVoltStep,
    EventKindCount
};

using TEventCounts = std::array<long long, EventKindCount>;

// Short column names: "Delta", "Over", "Under", "VT ROC", "V Over", "V Under", "V Delta",
// "V Step".
const char* EventKindName(int kind);
// The kind of a whole record line; -1 when its type field is none of the eight.
int EventKindOfRecord(std::string_view line);
