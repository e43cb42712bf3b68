/*
 * Maps a record line's last field to one of the eight event kinds by prefix, and gives each kind a
 * short column name.
 */
#include "EventKind.h"

namespace {

struct TKindPrefix {
    std::string_view Prefix;
    TEventKind Kind;
};

// Longer prefixes first: "Volt Over " must not be taken for "Over ".
constexpr TKindPrefix KindPrefixes[] = {
    {"Volt Over ", ekVoltOver}, {"Volt Under ", ekVoltUnder}, {"VDelta", ekVoltDelta},
    {"VT ROC", ekVtRoc},        {"Delta", ekDelta},           {"Over ", ekOver},
    {"Under ", ekUnder},        {"Step", ekVoltStep},
};

} // namespace

const char* EventKindName(int kind) {
    static const char* const Names[EventKindCount] = {"Delta",  "Over",    "Under",   "VT ROC",
                                                      "V Over", "V Under", "V Delta", "V Step"};
    // The Names array is in enum order. Any value outside 0..EventKindCount-1 gets "?".
    return kind >= 0 && kind < EventKindCount ? Names[kind] : "?";
}

int EventKindOfRecord(std::string_view line) {
    const std::size_t comma = line.rfind(',');
    // A line with no comma is taken whole as the type field.
    const std::string_view type = comma == std::string_view::npos ? line : line.substr(comma + 1);
    // The first prefix that matches in table order wins. "Volt Over 130.0" is claimed by "Volt
    // Over " before "Over " is tried. A type shorter than a prefix simply fails that comparison.
    for (const TKindPrefix& entry : KindPrefixes)
        if (type.substr(0, entry.Prefix.size()) == entry.Prefix)
            return entry.Kind;
    return -1;
}
