#pragma once
// The hub's store in PostgreSQL (the schema of HubSchema.h must exist: --init-db).
//
// Readings and events wait in memory until Flush, which sends them in one transaction: COPY
// into this connection's temporary staging tables, then INSERT ... ON CONFLICT DO NOTHING
// into the real ones, so rows delivered twice (a backfill overlapping live readings, a
// second hub) are stored once. Complete ranges and gaps, saved for every site again and
// again, also wait for Flush (the last save of a site wins) and go into its transaction with
// one statement per table for all sites; a failed flush keeps them for the next. The other
// calls write at once. A lost connection is made
// again on the next call; every failure throws THubStoreError saying what failed. A reading
// or event the database would refuse (a number numeric cannot hold, a time outside the
// years 1900 to 9999, a text that is not UTF-8 or holds a NUL) is left out when it is added
// and counted (Refused), so it cannot spoil the batch of every other site.
#include "HubStore.h"
#include "MonthPartitions.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <pqxx/connection>
#include <pqxx/transaction_base>

class TPgHubStore : public THubStore {
public:
    // setting: the "Connection" setting (see PgConnect.h); checked here, connected lazily.
    explicit TPgHubStore(const std::string& setting);
    ~TPgHubStore() override;

    void SaveSite(const std::string& prefix, const THubSiteStatus& status,
                  THubTimeMs seenMs) override;
    void AddReadings(const std::string& prefix, const std::vector<THubReading>& rows) override;
    void AddEvent(const std::string& prefix, const THubEvent& event) override;
    void SaveIncident(const THubIncident& incident) override;
    // Returns how many buffered readings the database holds once the transaction is
    // committed, those it held already included.
    std::size_t Flush() override;
    std::size_t Pending() const override { return FPendingReadings; }
    bool HasUnsavedState() const override {
        return !FUnsavedComplete.empty() || !FUnsavedGaps.empty();
    }
    // Readings and events left out as the database would refuse them, since the start.
    std::size_t Refused() const { return FRefused; }

    std::vector<THubRange> CompleteRanges(const std::string& prefix) override;
    void SaveCompleteRanges(const std::string& prefix,
                            const std::vector<THubRange>& ranges) override;
    std::optional<THubTimeMs> NewestReading(const std::string& prefix) override;
    // Committed readings only: those still waiting for Flush are not in the store yet.
    std::optional<std::size_t> CountReadings(const std::string& prefix, THubRange range) override;
    void SaveGapState(const std::string& prefix, const std::vector<THubRange>& openGaps,
                      bool backfilling) override;

private:
    pqxx::connection& Connection();
    // Runs work; a lost connection is dropped (the next call makes a new one) and every
    // failure becomes THubStoreError("what: reason").
    template <class TWork> auto Guarded(const std::string& what, TWork&& work);
    int SiteId(const std::string& prefix);
    std::optional<int> KnownSiteId(const std::string& prefix);
    void SendBatch(const std::map<std::string, std::vector<THubReading>>& readings,
                   const std::vector<std::pair<std::string, THubEvent>>& events);
    void SendState(const std::map<std::string, int>& sites, pqxx::transaction_base& tx);

    struct TGapState {
        std::vector<THubRange> OpenGaps;
        bool Backfilling = false;
    };

    std::string FSetting;
    std::unique_ptr<pqxx::connection> FConnection;
    std::unordered_map<std::string, int> FSiteIds;
    TMonthPartitions FPartitions;
    std::map<std::string, std::vector<THubReading>> FReadings;
    std::vector<std::pair<std::string, THubEvent>> FEvents;
    std::map<std::string, std::vector<THubRange>> FUnsavedComplete;
    std::map<std::string, TGapState> FUnsavedGaps;
    std::size_t FPendingReadings = 0;
    std::size_t FRefused = 0;
};
