#pragma once
// Where the hub core keeps what it collects: the database behind a port, so the core is
// tested without one. Every call may throw THubStoreError when the database cannot be
// reached or refuses; the core then treats what was not committed as missing and asks the
// sites for it again.
#include "HubTypes.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class THubStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class THubStore {
public:
    virtual ~THubStore() = default;

    // Creates or updates the site's row (first seen stays, last seen moves on).
    virtual void SaveSite(const std::string& prefix, const THubSiteStatus& status,
                          THubTimeMs seenMs) = 0;
    // Buffers rows; a reading already stored (same site, time and occurrence) is skipped,
    // never duplicated and never an error.
    virtual void AddReadings(const std::string& prefix, const std::vector<THubReading>& rows) = 0;
    virtual void AddEvent(const std::string& prefix, const THubEvent& event) = 0;
    virtual void SaveIncident(const THubIncident& incident) = 0;
    // Sends what is buffered in one transaction (COPY). Returns the number of readings
    // committed. On failure throws, and the buffer is dropped: its readings count as
    // missing. Saved state (complete ranges, gaps) a store holds back for the flush stays
    // held after a failure, for the next try.
    virtual std::size_t Flush() = 0;
    // How many readings wait in the buffer (the owner flushes every 250 ms or at 5 000).
    virtual std::size_t Pending() const = 0;
    // Whether saved state waits for the next Flush (the owner then flushes even without
    // readings).
    virtual bool HasUnsavedState() const { return false; }

    // The ranges the hub knows are complete for a site (kept across restarts), and the
    // newest reading time stored for it (nullopt: none).
    virtual std::vector<THubRange> CompleteRanges(const std::string& prefix) = 0;
    virtual void SaveCompleteRanges(const std::string& prefix,
                                    const std::vector<THubRange>& ranges) = 0;
    virtual std::optional<THubTimeMs> NewestReading(const std::string& prefix) = 0;
    // How many readings of the site the store holds in [range.FromMs, range.ToMs); nullopt
    // when it cannot tell. With a shared subscription each hub sees only part of a site's
    // readings, so only the store can say whether a span of "seq" arrived whole.
    virtual std::optional<std::size_t> CountReadings(const std::string& prefix, THubRange range) {
        (void)prefix;
        (void)range;
        return std::nullopt;
    }
    // For the fleet's health view: the gaps still open and whether a backfill runs.
    virtual void SaveGapState(const std::string& prefix, const std::vector<THubRange>& openGaps,
                              bool backfilling) = 0;
};
