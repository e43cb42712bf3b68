#pragma once
// Groups events of one kind seen at different sites into incidents, to tell a grid-wide
// disturbance from a local one.
//
// Two events belong together when their starts lie within the window, widened by both
// sites' clock uncertainty. A group closes once no event can still join it: its window
// has passed and it has waited settleMs since its first event arrived (a site publishes
// an event when its trigger resets, which may be a while after the start).
//
// Verdict: seen at two or more sites, grid-wide. Seen at one site: grid-wide only when
// that one site is at least the set share of two or more online sites; otherwise local.
// A lone online site is local: with no second witness the hub cannot call it grid-wide,
// and "local" claims no more than what that one site saw.
#include "HubTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The incident kind of an event's "type" text; nullopt for voltage events and unknown
// types (stored, never grouped).
std::optional<std::string> IncidentKindOfType(std::string_view type);

struct THubGroupedEvent {
    std::string Site;
    std::string Type;
    THubTimeMs StartMs = 0;
    THubTimeMs StopMs = 0;
    double UncertaintyMs = 0.0;
};

struct THubClosedIncident {
    THubIncident Incident;
    std::vector<THubGroupedEvent> Events;
    std::size_t OnlineSites = 0;
};

class THubIncidentGrouper {
public:
    THubIncidentGrouper(THubTimeMs windowMs, THubTimeMs settleMs, double gridWideShare);

    // False when the type is not grouped.
    bool Add(const THubGroupedEvent& event, THubTimeMs nowMs);
    // The groups that can take no more events, with their verdicts given onlineSites.
    std::vector<THubClosedIncident> Close(THubTimeMs nowMs, std::size_t onlineSites);
    std::size_t OpenGroups() const { return FGroups.size(); }

private:
    struct TGroup {
        std::string Kind;
        std::vector<THubGroupedEvent> Events;
        THubTimeMs FirstArrivalMs = 0;
    };
    THubTimeMs FWindowMs;
    THubTimeMs FSettleMs;
    double FGridWideShare;
    std::vector<TGroup> FGroups;

    bool Joins(const TGroup& group, const THubGroupedEvent& event) const;
};
