#pragma once
// Which site a topic belongs to and what it carries. Only the topic names the site: a
// payload never can.
#include <string>
#include <string_view>
#include <vector>

enum class THubTopicKind {
    Reading,          // PREFIX/reading
    Readings,         // PREFIX/readings
    Status,           // PREFIX/status
    Event,            // PREFIX/event
    BackfillReadings, // PREFIX/backfill/readings
    Ignored,          // the monitors' and the hub's own other topics
    Unknown,
};

struct THubTopic {
    std::string Prefix;
    THubTopicKind Kind = THubTopicKind::Unknown;
};

// The hub's own topics; it sees them too when it subscribes below "ondrix/+".
inline constexpr std::string_view HubStatusTopic = "ondrix/hub/status";
inline constexpr std::string_view HubIncidentsTopic = "ondrix/incidents";

class THubTopics {
public:
    // patterns: "Topic Prefixes", separated by ';' (blanks around each trimmed).
    explicit THubTopics(std::string_view patterns);

    const std::vector<std::string>& Patterns() const { return FPatterns; }
    // The first pattern that the topic's leading levels match gives the prefix.
    THubTopic Match(std::string_view topic) const;

private:
    std::vector<std::string> FPatterns;
    std::vector<std::vector<std::string>> FLevels;
};
