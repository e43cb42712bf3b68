#pragma once
// The topic filters the hub subscribes to: for each site prefix pattern the topics a site
// publishes. With a share group, each filter is taken as $share/GROUP/filter, so the broker
// hands every message to one of the hubs in the group.
#include <string>
#include <vector>

// The topics below a site's prefix that the hub reads.
const std::vector<std::string>& HubSiteTopics();

std::vector<std::string> HubSubscriptionFilters(const std::vector<std::string>& prefixes,
                                                const std::string& shareGroup);
