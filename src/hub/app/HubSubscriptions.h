#pragma once
// The topic filters the hub subscribes to, as the broker is given them. Without a share
// group they are the core's own. With one, only the readings (nearly all of the traffic)
// are taken as $share/GROUP/..., so the broker hands each to one hub of the group. Every
// hub still subscribes to the rest itself:
// - status: a shared subscription gets no retained messages, and each hub must know which
//   sites are online to ask them for backfill;
// - events: each hub groups the events of all sites, or a grid-wide incident would be
//   split between hubs and look local;
// - backfill replies: a site answers on one topic whichever hub asked, and each hub keeps
//   the replies to its own requests.
// Other topics below the prefixes are not subscribed to in a group, so unknown topics are
// not counted there.
#include <string>
#include <vector>

std::vector<std::string> HubSubscriptionFilters(const std::vector<std::string>& coreFilters,
                                                const std::vector<std::string>& prefixes,
                                                const std::string& shareGroup);
