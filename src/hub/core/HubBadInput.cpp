/*
 * Maps each kind of refused input to its status key and its log text through one table indexed by
 * the enum's value. It also counts refusals per kind, so that only the first refusal of each kind
 * produces a log line.
 */
#include "HubBadInput.h"

namespace {

struct TKindTexts {
    const char* Name;
    const char* Text;
};

// The rows must follow the enum's order, since the kind's value is the index; HubBadInputKinds
// fixes the length at 8.
constexpr TKindTexts Texts[HubBadInputKinds] = {
    {"malformed_json", "malformed JSON"},
    {"unknown_topic", "unknown topic"},
    {"bad_field", "a field missing or of the wrong type"},
    {"ahead_of_clock", "a reading stamped ahead of the hub's clock"},
    {"above_rate", "a site sending above its rate"},
    {"unasked_backfill", "a backfill reply the hub did not ask for"},
    {"backfill_overflow", "a backfill reply beyond its range"},
    {"too_large", "a message too large"},
};

} // namespace

const char* HubBadInputName(THubBadInput kind) {
    return Texts[static_cast<std::size_t>(kind)].Name;
}

const char* HubBadInputText(THubBadInput kind) {
    return Texts[static_cast<std::size_t>(kind)].Text;
}

std::string THubBadInputCounts::Count(THubBadInput kind, const std::string& where,
                                      const std::string& detail) {
    // The post-increment compares the count from before this call, so only the first call of a
    // kind, which sees 0, builds a line; the second and third MalformedJson return "".
    if (FCounts[static_cast<std::size_t>(kind)]++ > 0)
        return {};
    std::string line = std::string("Dropped ") + HubBadInputText(kind) + " on " + where;
    if (!detail.empty())
        line += ": " + detail;
    line += " (further ones are only counted, see \"bad_input\" in the hub status)";
    return line;
}
