/*
 * THubStore kept in memory for tests. Readings and events wait in buffers of their own; Flush
 * commits them to the database, which is this object, or the one Shared points to so that two
 * fakes act as two hubs on one database. Committing keeps the first row for each site and time and
 * counts only new rows. Down makes the calls that check it throw. FlushesToFail makes the next
 * flushes drop their buffers and throw, as a lost connection would. The PrintTo overloads let
 * gtest print ranges and readings with ISO times.
 */
#pragma once
// The database in memory, as THubStore promises it to behave: rows wait in a buffer until
// Flush commits them all or (on demand) fails and drops them.
#include "HubStore.h"
#include "IsoTime.h"

#include <iterator>
#include <map>
#include <ostream>
#include <set>

// Readable failures: times as ISO texts.
inline void PrintTo(const THubRange& range, std::ostream* out) {
    *out << "[" << FormatIsoUtcMs(range.FromMs) << ", " << FormatIsoUtcMs(range.ToMs) << ")";
}

// Prints a reading's time as ISO text together with its four values, so that a failed comparison
// is readable.
inline void PrintTo(const THubReading& row, std::ostream* out) {
    *out << FormatIsoUtcMs(row.TimeMs) << " f=" << row.Frequency << " v=" << row.Voltage
         << " d=" << row.Delta << " r=" << row.Rocof;
}

class TFakeHubStore : public THubStore {
public:
    // A second hub's connection to the same database: its own buffer, the other's tables.
    TFakeHubStore* Shared = nullptr;

    // Readings committed, per site and time.
    std::map<std::string, std::map<THubTimeMs, THubReading>> Committed;
    // SaveSite writes Sites on this object even when Shared is set, and SaveIncident and
    // SaveGapState do the same with Incidents and SavedGaps.
    std::map<std::string, THubSiteStatus> Sites;
    std::vector<std::pair<std::string, THubEvent>> Events;
    std::vector<THubIncident> Incidents;
    std::map<std::string, std::vector<THubRange>> SavedComplete;
    std::map<std::string, std::vector<THubRange>> SavedGaps;
    // Each failed flush uses up one, whether or not Down is also set.
    int FlushesToFail = 0; // the next this many flushes throw
    bool Down = false;     // every call throws
    // Counts every call to Flush, failed ones included.
    int Flushes = 0;
    // Set by a test; only a successful Flush clears it.
    bool UnsavedState = false; // as a store that holds saved state back for the flush

    void SaveSite(const std::string& prefix, const THubSiteStatus& status, THubTimeMs) override {
        Check();
        Sites[prefix] = status;
    }
    void AddReadings(const std::string& prefix, const std::vector<THubReading>& rows) override {
        Check();
        for (const THubReading& row : rows)
            FBuffer.emplace_back(prefix, row);
    }
    void AddEvent(const std::string& prefix, const THubEvent& event) override {
        Check();
        FEventBuffer.emplace_back(prefix, event);
    }
    void SaveIncident(const THubIncident& incident) override {
        Check();
        Incidents.push_back(incident);
    }
    std::size_t Flush() override {
        ++Flushes;
        // A failed flush empties both buffers before throwing, so rows added before it are lost
        // and must be added again.
        if (Down || FlushesToFail > 0) {
            if (FlushesToFail > 0)
                --FlushesToFail;
            FBuffer.clear();
            FEventBuffer.clear();
            throw THubStoreError("connection to server lost");
        }
        std::size_t count = 0;
        for (const auto& [prefix, row] : FBuffer)
            count += Db().Committed[prefix].emplace(row.TimeMs, row).second ? 1 : 0;
        for (auto& event : FEventBuffer)
            Db().Events.push_back(event);
        FBuffer.clear();
        FEventBuffer.clear();
        UnsavedState = false;
        return count;
    }
    // Counts only the buffered readings; buffered events are not included.
    std::size_t Pending() const override { return FBuffer.size(); }
    bool HasUnsavedState() const override { return UnsavedState; }
    std::vector<THubRange> CompleteRanges(const std::string& prefix) override {
        Check();
        return Db().SavedComplete[prefix];
    }
    void SaveCompleteRanges(const std::string& prefix,
                            const std::vector<THubRange>& ranges) override {
        Check();
        Db().SavedComplete[prefix] = ranges;
    }
    std::optional<THubTimeMs> NewestReading(const std::string& prefix) override {
        Check();
        auto it = Db().Committed.find(prefix);
        if (it == Db().Committed.end() || it->second.empty())
            return std::nullopt;
        // The map is ordered by time, so its last key is the newest reading; an unknown or empty
        // site gives nullopt.
        return it->second.rbegin()->first;
    }
    std::optional<std::size_t> CountReadings(const std::string& prefix, THubRange range) override {
        Check();
        // operator[] adds an empty map for an unknown site, which then counts 0.
        const auto& rows = Db().Committed[prefix];
        // The range is half-open: with times 100, 200 and 300, the range [100, 300) counts 2.
        return static_cast<std::size_t>(
            std::distance(rows.lower_bound(range.FromMs), rows.lower_bound(range.ToMs)));
    }
    void SaveGapState(const std::string& prefix, const std::vector<THubRange>& openGaps,
                      bool) override {
        Check();
        SavedGaps[prefix] = openGaps;
    }

    // Reads the Committed of this object only, and returns the times in ascending order.
    std::vector<THubTimeMs> Times(const std::string& prefix) const {
        std::vector<THubTimeMs> times;
        if (auto it = Committed.find(prefix); it != Committed.end())
            for (const auto& [time, row] : it->second)
                times.push_back(time);
        return times;
    }

private:
    std::vector<std::pair<std::string, THubReading>> FBuffer;
    std::vector<std::pair<std::string, THubEvent>> FEventBuffer;

    // Every call that reads or writes the shared tables goes through this.
    TFakeHubStore& Db() { return Shared != nullptr ? *Shared : *this; }

    // Flush does not call this; it tests Down itself so that it can drop the buffers first.
    void Check() const {
        if (Down)
            throw THubStoreError("connection to server lost");
    }
};
