/*
 * Maps event types to incident kinds and holds open groups of events until nothing more can join
 * them. Add puts an event into the first open group of its kind that it Joins, or else opens a new
 * group stamped with the arrival time. Close takes the current time and the online-site count,
 * removes each group whose window and settle time have both passed, builds its incident and
 * verdict, and keeps the rest in their order.
 */
#include "IncidentGrouper.h"

#include <algorithm>
#include <cmath>

// Matching is by leading text only, so any type beginning "Delta" is a frequency step, and a type
// matching none of the prefixes is never grouped.
std::optional<std::string> IncidentKindOfType(std::string_view type) {
    // Voltage types first: "Volt Over " must not be taken for "Over ".
    if (type.starts_with("Volt ") || type.starts_with("VDelta") || type.starts_with("Step"))
        return std::nullopt;
    if (type.starts_with("Delta"))
        return "frequency step";
    if (type.starts_with("Over "))
        return "over-frequency";
    if (type.starts_with("Under "))
        return "under-frequency";
    if (type.starts_with("VT ROC"))
        return "rate of change";
    return std::nullopt;
}

THubIncidentGrouper::THubIncidentGrouper(THubTimeMs windowMs, THubTimeMs settleMs,
                                         double gridWideShare)
    : FWindowMs(windowMs), FSettleMs(settleMs), FGridWideShare(gridWideShare) {}

// With a 2000 ms window and no uncertainty, events at 0 and 1900 join, but one at 3800 is 3800
// from the first and so starts a new group. An uncertainty of 300 on each side widens the reach to
// 2600.
bool THubIncidentGrouper::Joins(const TGroup& group, const THubGroupedEvent& event) const {
    // Every member must be within reach: a chain of events 1.9 s apart is not one incident.
    return std::all_of(group.Events.begin(), group.Events.end(), [&](const THubGroupedEvent& e) {
        const double reach = static_cast<double>(FWindowMs) + e.UncertaintyMs + event.UncertaintyMs;
        return std::fabs(static_cast<double>(e.StartMs - event.StartMs)) <= reach;
    });
}

bool THubIncidentGrouper::Add(const THubGroupedEvent& event, THubTimeMs nowMs) {
    const std::optional<std::string> kind = IncidentKindOfType(event.Type);
    if (!kind)
        return false;
    for (TGroup& group : FGroups) {
        if (group.Kind != *kind || !Joins(group, event))
            continue;
        // A second event of the same site (a trigger firing twice) stays in its group.
        group.Events.push_back(event);
        return true;
    }
    // FirstArrivalMs is the hub's time at Add, not the event's start, so the settle time counts
    // from when the first event arrived.
    FGroups.push_back({*kind, {event}, nowMs});
    return true;
}

std::vector<THubClosedIncident> THubIncidentGrouper::Close(THubTimeMs nowMs,
                                                           std::size_t onlineSites) {
    std::vector<THubClosedIncident> closed;
    auto open = FGroups.begin();
    for (auto it = FGroups.begin(); it != FGroups.end(); ++it) {
        // The latest start and the widest uncertainty bound when a new event could still join.
        // With a latest start of 10000, a 2000 window and a widest uncertainty of 50, the window
        // passes only after 12100.
        THubTimeMs latestStart = it->Events.front().StartMs;
        double widest = 0.0;
        for (const THubGroupedEvent& e : it->Events) {
            latestStart = std::max(latestStart, e.StartMs);
            widest = std::max(widest, e.UncertaintyMs);
        }
        const bool windowPassed = static_cast<double>(nowMs) >
                                  static_cast<double>(latestStart + FWindowMs) + 2.0 * widest;
        if (!windowPassed || nowMs < it->FirstArrivalMs + FSettleMs) {
            // Groups that stay open are moved down to the front in their order, and everything
            // past open is erased at the end.
            if (open != it)
                *open = std::move(*it);
            ++open;
            continue;
        }
        THubClosedIncident result;
        result.Events = std::move(it->Events);
        result.OnlineSites = onlineSites;
        THubIncident& incident = result.Incident;
        incident.Kind = it->Kind;
        // The incident spans from the earliest start to the latest stop of its events.
        incident.StartMs = result.Events.front().StartMs;
        incident.StopMs = result.Events.front().StopMs;
        for (const THubGroupedEvent& e : result.Events) {
            incident.StartMs = std::min(incident.StartMs, e.StartMs);
            incident.StopMs = std::max(incident.StopMs, e.StopMs);
            incident.Sites.push_back(e.Site);
        }
        // Sorting and de-duplicating means a site whose trigger fired twice counts once.
        std::sort(incident.Sites.begin(), incident.Sites.end());
        incident.Sites.erase(std::unique(incident.Sites.begin(), incident.Sites.end()),
                             incident.Sites.end());
        // With share 0.5 and 2 online sites, one site gives 1 >= 1, which is grid-wide. With share
        // 1.0 and 3 online, 1 >= 3 fails, so it is local.
        const bool shareOfOnline =
            onlineSites >= 2 && static_cast<double>(incident.Sites.size()) >=
                                    FGridWideShare * static_cast<double>(onlineSites);
        incident.Verdict = incident.Sites.size() >= 2 || shareOfOnline ? THubVerdict::GridWide
                                                                       : THubVerdict::Local;
        closed.push_back(std::move(result));
    }
    FGroups.erase(open, FGroups.end());
    return closed;
}
