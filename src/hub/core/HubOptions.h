#pragma once
// What the program may tune in the hub core; the defaults are those of a plain setup.
#include "HubTypes.h"

#include <cstddef>
#include <string>

struct THubOptions {
    // "Topic Prefixes": patterns separated by ';', '+' standing for one level.
    std::string TopicPrefixes = "ondrix/+";
    // Names this hub's backfill request ids, so replies meant for another hub on the
    // same broker are told from forged or stale ones.
    std::string InstanceId = "hub";
    // With a shared subscription every hub sees only part of each site's readings: a
    // jump in "seq" then says nothing about what was lost, and the store's CountReadings
    // tells instead. Replies to other hubs' backfill requests are passed over quietly.
    bool SharedSubscription = false;
    // With a shared subscription, each site's stretches of seq are checked against the
    // store every SpanCheckIntervalMs, once the other hubs had SpanCheckDelayMs to commit
    // their share.
    THubTimeMs SpanCheckIntervalMs = 30000;
    THubTimeMs SpanCheckDelayMs = 10000;

    THubTimeMs FlushIntervalMs = 250;
    std::size_t FlushReadings = 5000;
    THubTimeMs StatusIntervalMs = 10000;

    // A reading stamped further ahead of the hub's clock than this is refused.
    THubTimeMs MaxAheadMs = 5 * 60 * 1000;
    // A site may send up to RateFactor times its learned rate (learned over RateWindowMs)
    // for long, and on top of that a burst of RateBurstMs of its rate at once: what a
    // monitor queued while the broker was away. Readings above that are dropped and
    // fetched later from the site's files.
    double RateFactor = 3.0;
    THubTimeMs RateWindowMs = 10000;
    THubTimeMs RateBurstMs = 120000;
    // More than any monitor can send (one reading per cycle at 60 Hz), and the bound
    // while a site's rate is still being learned.
    double MaxReadingsPerSecond = 100.0;

    // Backfill: pieces of at most this length, one request in flight per site, given up
    // when nothing came for BackfillTimeoutMs, and asked again after BackfillRetryMs.
    THubTimeMs BackfillPieceMs = 60 * 60 * 1000;
    THubTimeMs BackfillTimeoutMs = 30000;
    THubTimeMs BackfillRetryMs = 5000;
    // After a refusal the site is asked again only after this.
    THubTimeMs BackfillRefusedRetryMs = 60000;

    // Incidents: events of one kind whose starts lie within IncidentWindowMs (plus each
    // site's clock uncertainty) are one incident. Events reach the hub when their
    // trigger resets, so a group stays open IncidentSettleMs after its first event.
    THubTimeMs IncidentWindowMs = 2000;
    THubTimeMs IncidentSettleMs = 10000;
    // One site's share of the online sites that makes an incident grid-wide on its own
    // (1.0: never with two or more sites online; a lone online site is always "local").
    double GridWideShare = 1.0;
};
