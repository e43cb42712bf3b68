#pragma once
// Everything the hub core keeps about one site.
#include "HubTypes.h"
#include "RateGuard.h"
#include "SiteTracker.h"
#include "TimeBuckets.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct THubSite {
    THubSite(const std::string& prefix, THubRateGuard guard)
        : Prefix(prefix), Guard(std::move(guard)) {}

    std::string Prefix;
    THubSiteTracker Tracker;
    THubRateGuard Guard;
    THubSiteStatus Status;
    bool StatusSeen = false;
    std::optional<THubTimeMs> LastSeenMs;
    std::optional<THubTimeMs> FirstLiveMs;
    std::optional<THubTimeMs> LastLiveMs;    // when the last live reading arrived
    THubTimeBuckets LastHour{60 * 1000, 60}; // live readings per arrival minute
    THubTimeMs NextLoadMs = 0;               // when to try the store again
    THubTimeMs NextRequestMs = 0;            // no backfill request before this
    // What the store last got of the gaps, and when it may get them again: gaps are
    // saved soon after they change, the growing complete ranges only now and then.
    std::vector<THubRange> SavedGaps;
    bool SavedBackfilling = false;
    bool CompleteChanged = false;
    THubTimeMs NextGapSaveMs = 0;
    THubTimeMs NextCompleteSaveMs = 0;
    // Shared subscription: stretches of seq waiting to be checked against the store, each
    // with the time its check is due.
    std::vector<std::pair<THubTimeMs, THubSeqSpan>> SpanChecks;
    THubTimeMs NextSpanTakeMs = 0;
    bool HasPending = false; // something of it waits in the store's buffer
};
