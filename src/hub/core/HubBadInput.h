#pragma once
// The kinds of input the hub refuses. Each is counted; the first of a kind is logged with
// its details, the rest only show in the hub status's counts.
#include <array>
#include <string>

enum class THubBadInput {
    MalformedJson,
    UnknownTopic,
    BadField,
    AheadOfClock,
    AboveRate,
    UnaskedBackfill,
    BackfillOverflow,
    TooLarge,
};

constexpr std::size_t HubBadInputKinds = 8;

// The key in the hub status ("malformed_json", "unknown_topic", ...).
const char* HubBadInputName(THubBadInput kind);
// What the log says of the kind ("malformed JSON", ...).
const char* HubBadInputText(THubBadInput kind);

class THubBadInputCounts {
public:
    // Counts one; returns the line to log when it is the first of its kind, else "".
    std::string Count(THubBadInput kind, const std::string& where, const std::string& detail);
    long long Get(THubBadInput kind) const { return FCounts[static_cast<std::size_t>(kind)]; }

private:
    std::array<long long, HubBadInputKinds> FCounts{};
};
