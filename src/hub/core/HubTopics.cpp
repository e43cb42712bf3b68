/*
 * Parses the ';'-separated topic patterns once into lists of levels, then matches each incoming
 * topic against them to find its site prefix and message kind. Match tries the patterns in the
 * order given. A pattern matches when the topic has more levels than the pattern and each pattern
 * level either equals the topic's level or is '+' over a name that is neither empty nor holds '+'
 * or '#'. The matched levels form the prefix, and the text after it picks the kind.
 */
#include "HubTopics.h"

#include <algorithm>

namespace {

// Empty levels are kept: "a//b" gives "a", "", "b", and "a/" gives "a", "".
std::vector<std::string> SplitLevels(std::string_view topic) {
    std::vector<std::string> levels;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = topic.find('/', start);
        levels.emplace_back(topic.substr(start, slash - start));
        if (slash == std::string_view::npos)
            return levels;
        start = slash + 1;
    }
}

// Only spaces and tabs are trimmed.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// rest must match whole, so "reading/x" is Unknown.
THubTopicKind KindOf(std::string_view rest) {
    if (rest == "reading")
        return THubTopicKind::Reading;
    if (rest == "readings")
        return THubTopicKind::Readings;
    if (rest == "status")
        return THubTopicKind::Status;
    if (rest == "event")
        return THubTopicKind::Event;
    if (rest == "backfill/readings")
        return THubTopicKind::BackfillReadings;
    // What the monitors publish that the hub does not keep, and the hub's own requests.
    if (rest == "active" || rest == "backfill/request")
        return THubTopicKind::Ignored;
    return THubTopicKind::Unknown;
}

} // namespace

THubTopics::THubTopics(std::string_view patterns) {
    std::size_t start = 0;
    // The <= takes the piece after the last ';' as well; empty pieces are skipped, so "a; ;b;"
    // yields "a" and "b".
    while (start <= patterns.size()) {
        const std::size_t semicolon = std::min(patterns.find(';', start), patterns.size());
        const std::string_view pattern = Trim(patterns.substr(start, semicolon - start));
        if (!pattern.empty()) {
            FPatterns.emplace_back(pattern);
            FLevels.push_back(SplitLevels(pattern));
        }
        start = semicolon + 1;
    }
}

THubTopic THubTopics::Match(std::string_view topic) const {
    // These are checked first so that the hub's own topics count as Ignored rather than Unknown.
    if (topic == HubStatusTopic || topic == HubIncidentsTopic)
        return {{}, THubTopicKind::Ignored};
    const std::vector<std::string> levels = SplitLevels(topic);
    for (const std::vector<std::string>& pattern : FLevels) {
        // The topic needs at least one level beyond the pattern to name the kind, so "ondrix/s1"
        // alone does not match "ondrix/+".
        if (levels.size() <= pattern.size())
            continue;
        bool matches = true;
        std::size_t prefixLength = 0;
        for (std::size_t i = 0; i < pattern.size() && matches; ++i) {
            // A site's prefix level is never empty, and '#' or '+' in a topic is no name.
            const std::string& level = levels[i];
            matches = pattern[i] == "+"
                          ? !level.empty() && level.find_first_of("+#") == std::string::npos
                          : level == pattern[i];
            // This counts the matched levels and the slashes between them: "ondrix/s1" gives 6 + 1
            // + 2 = 9.
            prefixLength += level.size() + (i > 0 ? 1 : 0);
        }
        if (!matches)
            continue;
        // The extra level guaranteed above means a slash follows the prefix, and the +1 skips it.
        THubTopic result{std::string(topic.substr(0, prefixLength)),
                         KindOf(topic.substr(prefixLength + 1))};
        // The hub's own level below the default pattern is not a site.
        if (result.Prefix == HubStatusTopic.substr(0, HubStatusTopic.rfind('/')))
            result.Kind = THubTopicKind::Unknown;
        return result;
    }
    return {{}, THubTopicKind::Unknown};
}
