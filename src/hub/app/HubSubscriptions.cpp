#include "HubSubscriptions.h"

const std::vector<std::string>& HubSiteTopics() {
    static const std::vector<std::string> topics{"reading", "readings", "event", "status",
                                                 "backfill/readings"};
    return topics;
}

std::vector<std::string> HubSubscriptionFilters(const std::vector<std::string>& prefixes,
                                                const std::string& shareGroup) {
    std::vector<std::string> filters;
    for (const std::string& prefix : prefixes)
        for (const std::string& topic : HubSiteTopics()) {
            // Retained status must reach every hub: a shared subscription gets no
            // retained messages, and each hub needs to know which sites are online.
            const bool shared = !shareGroup.empty() && topic != "status";
            filters.push_back((shared ? "$share/" + shareGroup + "/" : std::string()) + prefix +
                              "/" + topic);
        }
    return filters;
}
