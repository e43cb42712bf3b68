#pragma once
// The topic filters the hub subscribes to, as the broker is given them. With a share
// group each filter becomes $share/GROUP/filter, so the broker hands every message to one
// hub of the group. The sites' status is subscribed to without sharing as well: a shared
// subscription gets no retained messages, and every hub must know which sites are online
// to ask them for backfill.
#include <string>
#include <vector>

std::vector<std::string> HubSubscriptionFilters(const std::vector<std::string>& filters,
                                                const std::vector<std::string>& prefixes,
                                                const std::string& shareGroup);
