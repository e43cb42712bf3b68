#include "HubSubscriptions.h"

std::vector<std::string> HubSubscriptionFilters(const std::vector<std::string>& filters,
                                                const std::vector<std::string>& prefixes,
                                                const std::string& shareGroup) {
    if (shareGroup.empty())
        return filters;
    std::vector<std::string> shared;
    for (const std::string& filter : filters)
        shared.push_back("$share/" + shareGroup + "/" + filter);
    for (const std::string& prefix : prefixes)
        shared.push_back(prefix + "/status");
    return shared;
}
