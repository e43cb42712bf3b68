/*
 * Builds the broker's filters: the core's own without a share group; with one, two shared reading
 * filters and three plain filters per prefix.
 */
#include "HubSubscriptions.h"

std::vector<std::string> HubSubscriptionFilters(const std::vector<std::string>& coreFilters,
                                                const std::vector<std::string>& prefixes,
                                                const std::string& shareGroup) {
    if (shareGroup.empty())
        return coreFilters;
    std::vector<std::string> filters;
    for (const std::string& prefix : prefixes) {
        // Group "g" with prefix "ondrix/+" gives "$share/g/ondrix/+/reading" and
        // "$share/g/ondrix/+/readings".
        for (const char* topic : {"reading", "readings"})
            filters.push_back("$share/" + shareGroup + "/" + prefix + "/" + topic);
        for (const char* topic : {"event", "status", "backfill/readings"})
            filters.push_back(prefix + "/" + topic);
    }
    return filters;
}
