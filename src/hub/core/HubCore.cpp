/*
 * The hub's core. THubCore forwards to THubCoreState, which keeps one THubSite per topic prefix
 * along with the store, the incident grouper and the counters. A message is checked for size,
 * topic and JSON, then dispatched by kind to the live, status, event or backfill-reply handler,
 * each of which buffers into the store. Tick flushes when enough readings are pending or the
 * interval has passed, closes incidents, and then checks spans, asks for backfill and saves state
 * for each site before sending the periodic status. A failing store never throws out of the core:
 * it clears StoreOk and logs once.
 */
#include "HubCore.h"

#include "HubBadInput.h"
#include "HubMessages.h"
#include "HubSite.h"
#include "HubStatus.h"
#include "HubTopics.h"
#include "IncidentGrouper.h"
#include "IsoTime.h"
#include "JsonReader.h"
#include "JsonText.h"
#include "LagWindow.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

namespace {

// Far above a backfill batch of 500 readings or a few seconds of batched readings.
constexpr std::size_t MaxPayloadBytes = 1 << 20;
// A flood of invented prefixes must not grow the hub without bound.
constexpr std::size_t MaxSites = 20000;
// How often the store is asked again for a site it could not read.
constexpr THubTimeMs LoadRetryMs = 5000;
// A site that sends no status counts as online while its readings keep coming.
constexpr THubTimeMs SilentOnlineMs = 30000;
// Hourly files may lag the live messages a little; gaps younger than this wait.
constexpr THubTimeMs GapSettleMs = 5000;
// Once the hub's link is up, the broker takes a moment to make its subscriptions, and a
// site's clock may run a little ahead of the hub's: readings stamped up to this long after
// the link came up may still have missed the hub (unless seq links them to what it took).
constexpr THubTimeMs ListenSettleMs = 2000;
// Gap state goes to the store at most this often per site; the complete ranges, which
// grow with every flush, less often (after a restart the hub asks again for at most
// that much, which costs only duplicates the store skips).
constexpr THubTimeMs GapSaveIntervalMs = 5000;
// Gap state may be written every 5 s, complete ranges at most every 30 s; when either is due, both
// are written.
constexpr THubTimeMs CompleteSaveIntervalMs = 30000;
// Ids of given-up requests whose late replies are dropped without a word.
constexpr std::size_t RetiredIdsKept = 1000;
// No site's rate is above this: the backfill reply check's ceiling.
constexpr double BackfillMaxPerSecond = 100.0;

// Keeps at most 200 bytes and turns control characters and DEL into '?': "a\nb" becomes "a?b".
// Bytes above 0x7F are kept as they are.
std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text.substr(0, 200))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out;
}

// The stop of an event from its start and its "start" and "stop" clock texts
// ("hh:nn:ss"); a stop before the start is on the next day.
THubTimeMs EventStopMs(const THubEvent& event) {
    // Checks only the "hh:nn:ss" shape, not the ranges, and returns -1 for anything else.
    auto seconds = [](const std::string& t) -> long long {
        if (t.size() != 8 || t[2] != ':' || t[5] != ':')
            return -1;
        for (std::size_t i : {0, 1, 3, 4, 6, 7})
            if (t[i] < '0' || t[i] > '9')
                return -1;
        return ((t[0] - '0') * 10 + (t[1] - '0')) * 3600 + ((t[3] - '0') * 10 + (t[4] - '0')) * 60 +
               (t[6] - '0') * 10 + (t[7] - '0');
    };
    const long long start = seconds(event.Start);
    const long long stop = seconds(event.Stop);
    // With either clock text unreadable, the event gets no length: its stop equals its start.
    if (start < 0 || stop < 0)
        return event.StartMs;
    // Start "23:59:50" (86390 s) and stop "00:00:10" (10 s) give (10 − 86390 + 86400) % 86400 = 20
    // s, so the stop is StartMs + 20000. Equal texts give 0, not a day.
    return event.StartMs + ((stop - start + 86400) % 86400) * 1000;
}

} // namespace

class THubCoreState {
public:
    // Topics and Grouper are built from the member Options, which is declared before them and
    // already holds the moved-in options.
    THubCoreState(THubStore& store, THubOptions options)
        : Store(store), Options(std::move(options)), Topics(Options.TopicPrefixes),
          Grouper(Options.IncidentWindowMs, Options.IncidentSettleMs, Options.GridWideShare) {}

    THubStore& Store;
    THubOptions Options;
    THubTopics Topics;
    THubIncidentGrouper Grouper;
    THubBadInputCounts Bad;
    // Ordered by prefix, so Health lists the sites in prefix order.
    std::map<std::string, THubSite> Sites;
    std::vector<std::string> Log;
    THubTimeMs StartedMs = 0;
    bool BrokerConnected = false;
    // Since when (the hub's clock) the subscriptions surely deliver; unset while the link
    // to the broker is down.
    std::optional<THubTimeMs> ListeningSinceMs;
    bool StoreOk = true;
    bool BufferBroken = false; // an add failed: the next flush cannot be trusted
    bool AddedSinceFlush = false;
    // Set by the first add after a flush; the flush that commits records the difference as the
    // lag.
    std::optional<THubTimeMs> OldestPendingMs;
    THubTimeMs LastFlushMs = 0;
    THubTimeMs NextStatusMs = 0;
    uint64_t NextRequestNumber = 1;
    // Retired gives the lookup and RetiredOrder the age, together a first-in-first-out set of at
    // most RetiredIdsKept ids.
    std::set<std::string> Retired;
    std::deque<std::string> RetiredOrder;
    THubTimeBuckets Committed{1000, 10};
    THubLagWindow Lags{240};

    // Every refusal is counted, but only the first of its kind reaches Log.
    void Refuse(THubBadInput kind, std::string_view topic, const std::string& why) {
        std::string line = Bad.Count(kind, "\"" + Printable(topic) + "\"", why);
        if (!line.empty())
            Log.push_back(std::move(line));
    }

    // Logs only on the change from working to failing; each later failure only keeps StoreOk
    // false.
    void StoreFailed(const std::string& what, const THubStoreError& error) {
        if (StoreOk)
            Log.push_back("Database: " + what + " failed: " + error.what() +
                          "; the readings not committed will be fetched again from the sites' "
                          "files once it is back");
        StoreOk = false;
    }

    // Refuses new prefixes once MaxSites exist, but keeps serving the sites it already has.
    THubSite* SiteOf(const std::string& prefix, THubTimeMs nowMs) {
        auto it = Sites.find(prefix);
        if (it == Sites.end()) {
            if (Sites.size() >= MaxSites)
                return nullptr;
            it = Sites
                     .emplace(prefix, THubSite(prefix, THubRateGuard(Options.RateFactor,
                                                                     Options.RateWindowMs,
                                                                     Options.MaxReadingsPerSecond,
                                                                     Options.RateBurstMs)))
                     .first;
        }
        THubSite& site = it->second;
        // An unset LastSeenMs means the site is new. If the link is already up, its tracker learns
        // when listening began, as OnBrokerConnected told the older sites.
        if (!site.LastSeenMs && ListeningSinceMs)
            site.Tracker.OnListening(*ListeningSinceMs);
        site.LastSeenMs = nowMs;
        LoadSite(site, nowMs);
        return &site;
    }

    void LoadSite(THubSite& site, THubTimeMs nowMs) {
        // Called on every message, but it asks the store only until the site has loaded, and no
        // sooner than NextLoadMs after a failure.
        if (site.Tracker.Loaded() || nowMs < site.NextLoadMs)
            return;
        try {
            const std::vector<THubRange> complete = Store.CompleteRanges(site.Prefix);
            const std::optional<THubTimeMs> newest = Store.NewestReading(site.Prefix);
            site.Tracker.Load(complete, newest);
        } catch (const THubStoreError& error) {
            // After a failure the store is asked again no sooner than 5 s later.
            site.NextLoadMs = nowMs + LoadRetryMs;
            StoreFailed("reading what is stored of " + site.Prefix, error);
        }
    }

    void AddToStore(THubSite& site, const std::vector<THubReading>& rows, THubTimeMs nowMs) {
        if (rows.empty())
            return;
        try {
            Store.AddReadings(site.Prefix, rows);
        } catch (const THubStoreError& error) {
            // A failed add marks the buffer broken, so the next flush is not trusted.
            BufferBroken = true;
            StoreFailed("buffering readings of " + site.Prefix, error);
        }
        // Set even when the add failed, so Flush still runs and tells the tracker the readings
        // were not committed.
        site.HasPending = true;
        AddedSinceFlush = true;
        if (!OldestPendingMs)
            OldestPendingMs = nowMs;
    }

    // Live readings: checked against the clock and the site's rate, then stored and tracked.
    void OnLive(THubSite& site, std::string_view topic, std::vector<THubReading>& rows,
                THubTimeMs nowMs) {
        // Readings ahead of the hub's clock by more than MaxAheadMs are removed; the log quotes
        // only the first, and the rest of the batch goes on.
        auto isAhead = [&](const THubReading& r) { return r.TimeMs > nowMs + Options.MaxAheadMs; };
        if (const auto first = std::find_if(rows.begin(), rows.end(), isAhead);
            first != rows.end()) {
            Refuse(THubBadInput::AheadOfClock, topic,
                   "stamped " + FormatIsoUtcMs(first->TimeMs) + ", the hub's clock says " +
                       FormatIsoUtcMs(nowMs));
            rows.erase(std::remove_if(rows.begin(), rows.end(), isAhead), rows.end());
        }
        if (rows.empty())
            return;
        // Over the rate, the whole batch is dropped and none of it is stored.
        if (!site.Guard.Admit(rows.size(), nowMs)) {
            const double learned = site.Guard.LearnedPerSecond();
            // The bound quoted is RateFactor times the learned rate, or MaxReadingsPerSecond
            // before any rate is learned.
            Refuse(THubBadInput::AboveRate, topic,
                   std::to_string(rows.size()) + " readings over the bound of " +
                       (learned > 0.0 ? std::to_string(Options.RateFactor * learned)
                                      : std::to_string(Options.MaxReadingsPerSecond)) +
                       " per second; they will be fetched from the site's files");
            const auto [oldest, newest] = std::minmax_element(
                rows.begin(), rows.end(),
                [](const THubReading& a, const THubReading& b) { return a.TimeMs < b.TimeMs; });
            // The range is half-open: readings at 1000 and 1500 mark [1000, 1501) as missing, to
            // be backfilled.
            site.Tracker.OnDropped({oldest->TimeMs, newest->TimeMs + 1});
            return;
        }
        site.LastLiveMs = nowMs;
        if (!site.FirstLiveMs)
            site.FirstLiveMs = nowMs;
        site.LastHour.Add(static_cast<long long>(rows.size()), nowMs);
        for (const THubReading& r : rows)
            site.Tracker.OnLiveReading(r.TimeMs, r.Seq, Options.SharedSubscription);
        AddToStore(site, rows, nowMs);
    }

    void OnStatus(THubSite& site, const THubSiteStatus& status, THubTimeMs nowMs) {
        // When OnRun returns true, the guard learns the site's rate afresh.
        if (site.Tracker.OnRun(status.Run))
            site.Guard.Relearn();
        site.Tracker.OnOnline(status.Online);
        // An offline message keeps what the site said of itself before.
        if (status.Online || !site.StatusSeen) {
            // The first status is kept whole, even when it is offline. A later offline status
            // keeps what the site said before, changing only Online and, when given, Run.
            site.Status = status;
        } else {
            site.Status.Online = false;
            if (!status.Run.empty())
                site.Status.Run = status.Run;
        }
        site.StatusSeen = true;
        try {
            // Written on every status, not only on changes.
            Store.SaveSite(site.Prefix, site.Status, nowMs);
        } catch (const THubStoreError& error) {
            StoreFailed("saving the site " + site.Prefix, error);
        }
    }

    void OnEvent(THubSite& site, const THubEvent& event, THubTimeMs nowMs) {
        try {
            Store.AddEvent(site.Prefix, event);
            AddedSinceFlush = true;
        } catch (const THubStoreError& error) {
            StoreFailed("buffering an event of " + site.Prefix, error);
        }
        // The grouper gets the event even when the store refused it; an unknown clock uncertainty
        // counts as 0.
        Grouper.Add({site.Prefix, event.Type, event.StartMs, EventStopMs(event),
                     site.Status.ClockUncertaintyMs.value_or(0.0)},
                    nowMs);
    }

    void Retire(const std::string& id) {
        // A duplicate id is not added twice. Beyond 1000, the oldest id is forgotten, so a late
        // reply to it counts as unasked.
        if (!Retired.insert(id).second)
            return;
        RetiredOrder.push_back(id);
        if (RetiredOrder.size() > RetiredIdsKept) {
            Retired.erase(RetiredOrder.front());
            RetiredOrder.pop_front();
        }
    }

    void EndBackfill(THubSite& site, THubTimeMs retryAtMs) {
        THubBackfill* backfill = site.Tracker.Backfill();
        if (backfill == nullptr)
            return;
        Retire(backfill->Id);
        // Never moves NextRequestMs earlier: a retry time already set further ahead stays.
        site.NextRequestMs = std::max(site.NextRequestMs, retryAtMs);
        site.Tracker.AbandonBackfill();
    }

    void FinishBackfillIfOver(THubSite& site, THubTimeMs nowMs) {
        const THubBackfill* backfill = site.Tracker.Backfill();
        if (backfill == nullptr || !site.Tracker.BackfillOver())
            return;
        // A failed backfill waits BackfillRetryMs; one that succeeded lets the next piece be asked
        // for at once.
        EndBackfill(site, backfill->Failed ? nowMs + Options.BackfillRetryMs : nowMs);
    }

    void OnBackfillReply(THubSite& site, std::string_view topic, THubBackfillReply& reply,
                         THubTimeMs nowMs) {
        THubBackfill* backfill = site.Tracker.Backfill();
        // A reply that is not for the open request: those for retired ids, and in a share group
        // those without this hub's InstanceId, are dropped silently. An error without an id while
        // a request is open means the site could not read the request. Anything else counts as
        // unasked.
        if (backfill == nullptr || reply.Id != backfill->Id) {
            if (Retired.count(reply.Id) > 0)
                return;
            // Another hub on the same broker asked for it.
            if (Options.SharedSubscription && !reply.Id.starts_with(Options.InstanceId + "-"))
                return;
            if (reply.Error && reply.Id.empty() && backfill != nullptr) {
                Log.push_back("Backfill: " + site.Prefix +
                              " could not read a request: " + Printable(*reply.Error));
                EndBackfill(site, nowMs + Options.BackfillRefusedRetryMs);
                return;
            }
            Refuse(THubBadInput::UnaskedBackfill, topic, "id \"" + Printable(reply.Id) + "\"");
            return;
        }
        if (reply.Error) {
            Log.push_back("Backfill: " + site.Prefix + " refused " +
                          FormatIsoUtcMs(backfill->Range.FromMs) + " to " +
                          FormatIsoUtcMs(backfill->Range.ToMs) + ": " + Printable(*reply.Error));
            EndBackfill(site, nowMs + Options.BackfillRefusedRetryMs);
            return;
        }
        // A count closes the reply; the tracker decides whether the backfill is over, and it may
        // be over only after a flush.
        if (reply.Count) {
            site.Tracker.OnBackfillEnd(*reply.Count, nowMs);
            FinishBackfillIfOver(site, nowMs);
            return;
        }
        const THubRange range = backfill->Range;
        // A 10 s range holds at most 10 × 100 + 1 = 1001 readings; the readings received so far
        // and this batch together must stay within that.
        const double capacity =
            static_cast<double>(range.ToMs - range.FromMs) / 1000.0 * BackfillMaxPerSecond + 1.0;
        const bool outside =
            std::any_of(reply.Readings.begin(), reply.Readings.end(), [&](const THubReading& r) {
                // Half-open range: a reading stamped exactly ToMs is outside.
                return r.TimeMs < range.FromMs || r.TimeMs >= range.ToMs;
            });
        if (outside || static_cast<double>(backfill->Received + reply.Readings.size()) > capacity) {
            Refuse(THubBadInput::BackfillOverflow, topic,
                   outside ? "readings outside " + FormatIsoUtcMs(range.FromMs) + " to " +
                                 FormatIsoUtcMs(range.ToMs)
                           : "more readings than the range can hold");
            // Nothing of it is trusted: the range is asked for again later.
            EndBackfill(site, nowMs + Options.BackfillRefusedRetryMs);
            return;
        }
        AddToStore(site, reply.Readings, nowMs);
        site.Tracker.OnBackfillReadings(reply.Readings.size(), nowMs);
    }

    void Dispatch(const THubTopic& topic, std::string_view topicText, const TJsonValue& json,
                  THubTimeMs nowMs) {
        // The site is created before the payload is read, so even a refused message makes its
        // prefix a known site and updates LastSeenMs.
        THubSite* site = SiteOf(topic.Prefix, nowMs);
        if (site == nullptr) {
            Refuse(THubBadInput::UnknownTopic, topicText, "more sites than the hub keeps");
            return;
        }
        std::optional<THubRefusal> refusal;
        switch (topic.Kind) {
        case THubTopicKind::Reading: {
            std::vector<THubReading> rows(1);
            // Each reader returns a refusal, or nothing when the value was read; only then is the
            // handler called.
            if (!(refusal = ReadReading(json, true, rows[0])))
                OnLive(*site, topicText, rows, nowMs);
            break;
        }
        case THubTopicKind::Readings: {
            THubReadingsBatch batch;
            if (!(refusal = ReadReadingsBatch(json, batch))) {
                if (site->Tracker.OnRun(batch.Run))
                    site->Guard.Relearn();
                OnLive(*site, topicText, batch.Readings, nowMs);
            }
            break;
        }
        case THubTopicKind::Status: {
            THubSiteStatus status;
            if (!(refusal = ReadStatus(json, status)))
                OnStatus(*site, status, nowMs);
            break;
        }
        case THubTopicKind::Event: {
            THubEvent event;
            if (!(refusal = ReadEvent(json, event))) {
                // An event stamped too far ahead is refused whole.
                if (event.StartMs > nowMs + Options.MaxAheadMs)
                    Refuse(THubBadInput::AheadOfClock, topicText,
                           "an event stamped " + FormatIsoUtcMs(event.StartMs));
                else
                    OnEvent(*site, event, nowMs);
            }
            break;
        }
        case THubTopicKind::BackfillReadings: {
            THubBackfillReply reply;
            if (!(refusal = ReadBackfillReply(json, reply)))
                OnBackfillReply(*site, topicText, reply, nowMs);
            break;
        }
        default:
            break;
        }
        // Refusals from the readers are counted here, once for every branch.
        if (refusal)
            Refuse(refusal->Kind, topicText, refusal->Why);
    }

    // LastFlushMs moves on even when nothing needs writing, so the interval timer starts again.
    // The store is flushed only if something was added or it has unsaved state.
    void Flush(THubTimeMs nowMs) {
        LastFlushMs = nowMs;
        if (!AddedSinceFlush && !Store.HasUnsavedState())
            return;
        bool committed = false;
        std::size_t count = 0;
        try {
            count = Store.Flush();
            // A flush that succeeded is still not committed if an add failed since the last flush,
            // since the batch may lack rows.
            committed = !BufferBroken;
        } catch (const THubStoreError& error) {
            StoreFailed("storing a batch", error);
        }
        if (committed) {
            if (!StoreOk)
                Log.push_back("Database: storing again; the gaps are being fetched from the sites");
            StoreOk = true;
            Committed.Add(static_cast<long long>(count), nowMs);
            if (OldestPendingMs)
                Lags.Add(nowMs - *OldestPendingMs);
        }
        // Reset whether or not the flush committed; readings not committed are left to the
        // tracker, which is told below.
        BufferBroken = false;
        AddedSinceFlush = false;
        OldestPendingMs.reset();
        for (auto& [prefix, site] : Sites) {
            if (!site.HasPending)
                continue;
            site.HasPending = false;
            // Only sites with adds since the last flush hear of it; their backfill may end once it
            // has been through a flush.
            site.Tracker.OnFlush(committed);
            FinishBackfillIfOver(site, nowMs);
        }
    }

    bool SiteOnline(const THubSite& site, THubTimeMs nowMs) const {
        // Once a status has been seen, the tracker decides online.
        if (site.StatusSeen)
            return site.Tracker.Online();
        // Without a status, a site is online while its last live reading is less than 30 s old: 25
        // s ago counts, 31 s ago does not.
        return site.LastLiveMs && nowMs - *site.LastLiveMs < SilentOnlineMs;
    }

    // Request ids name the hub and its start, so that a reply still queued for an earlier
    // run (a broker keeps the session of a fixed client id) is never taken for a new
    // request with the same number, which would mark the new range complete unfilled.
    std::string RequestIdPrefix() const {
        // InstanceId "hub1-4321" started at 5000 gives ids such as "hub1-4321-5000-7".
        return Options.InstanceId + "-" + std::to_string(StartedMs) + "-";
    }

    void RequestBackfill(THubSite& site, THubTimeMs nowMs, std::vector<THubOutMessage>& out) {
        if (const THubBackfill* backfill = site.Tracker.Backfill()) {
            // A request with activity within BackfillTimeoutMs is left to run; each site has at
            // most one open at a time.
            if (nowMs - backfill->LastActivityMs < Options.BackfillTimeoutMs)
                return;
            Log.push_back("Backfill: no reply from " + site.Prefix + " for " +
                          std::to_string(Options.BackfillTimeoutMs / 1000) + " s; asking again");
            EndBackfill(site, nowMs + Options.BackfillRetryMs);
            return;
        }
        // Asks only while the broker is up, the store works, the site is loaded and online, and
        // its retry time has passed.
        if (!BrokerConnected || !StoreOk || !site.Tracker.Loaded() || nowMs < site.NextRequestMs ||
            !SiteOnline(site, nowMs))
            return;
        std::optional<THubRange> piece = site.Tracker.NextPiece(Options.BackfillPieceMs);
        if (!piece)
            return;
        // A piece must end at least 5 s ago. At now 100000, a piece ending at 97000 is past 95000
        // and waits until now reaches 102000.
        if (piece->ToMs > nowMs - GapSettleMs)
            return;
        // The number only grows within a run, so no two requests of one run share an id.
        const std::string id = RequestIdPrefix() + std::to_string(NextRequestNumber++);
        std::string payload = "{\"id\": ";
        AppendJsonString(payload, id);
        payload += ", \"from\": \"" + FormatIsoUtcMs(piece->FromMs) + "\", \"to\": \"" +
                   FormatIsoUtcMs(piece->ToMs) + "\"}";
        // Sent at QoS 1 and not retained, so a site that comes later does not get a stale request.
        out.push_back({site.Prefix + "/backfill/request", std::move(payload), 1, false});
        // The tracker counts the request as started when Tick returns it, before the runner has
        // published it.
        site.Tracker.StartBackfill(id, *piece, nowMs);
    }

    void SaveState(THubSite& site, THubTimeMs nowMs) {
        // TakeChanged comes first, so the tracker's flag is always taken. Keeping it in the site
        // means a change is not lost when a save is not yet due or the site has not loaded.
        site.CompleteChanged = site.Tracker.TakeChanged() || site.CompleteChanged;
        if (!site.Tracker.Loaded())
            return;
        const std::vector<THubRange>& gaps = site.Tracker.Gaps().Ranges();
        const bool backfilling = site.Tracker.Backfill() != nullptr;
        // Gaps are compared with what was last saved, so unchanged gaps are not written again.
        const bool gapsDue = (gaps != site.SavedGaps || backfilling != site.SavedBackfilling) &&
                             nowMs >= site.NextGapSaveMs;
        const bool completeDue = site.CompleteChanged && nowMs >= site.NextCompleteSaveMs;
        if (!gapsDue && !completeDue)
            return;
        try {
            Store.SaveCompleteRanges(site.Prefix, site.Tracker.Complete().Ranges());
            Store.SaveGapState(site.Prefix, gaps, backfilling);
            site.SavedGaps = gaps;
            site.SavedBackfilling = backfilling;
            site.CompleteChanged = false;
            site.NextGapSaveMs = nowMs + GapSaveIntervalMs;
            site.NextCompleteSaveMs = nowMs + CompleteSaveIntervalMs;
        } catch (const THubStoreError& error) {
            StoreFailed("saving the complete ranges of " + site.Prefix, error);
            // On failure only the gap timer moves, so complete ranges stay due and both are tried
            // again 5 s later.
            site.NextGapSaveMs = nowMs + GapSaveIntervalMs;
        }
    }

    // Shared subscription: whether the store holds every reading of each stretch of seq,
    // whichever hub took them.
    void CheckSpans(THubSite& site, THubTimeMs nowMs) {
        if (!Options.SharedSubscription)
            return;
        // Spans are taken every SpanCheckIntervalMs and each is counted SpanCheckDelayMs later.
        // With a fixed delay, the list stays in due order.
        if (nowMs >= site.NextSpanTakeMs) {
            site.NextSpanTakeMs = nowMs + Options.SpanCheckIntervalMs;
            for (const THubSeqSpan& span : site.Tracker.TakeSeqSpans())
                site.SpanChecks.emplace_back(nowMs + Options.SpanCheckDelayMs, span);
        }
        auto check = site.SpanChecks.begin();
        // Stops at the first check not yet due.
        for (; check != site.SpanChecks.end() && check->first <= nowMs; ++check) {
            std::optional<std::size_t> count;
            try {
                count = Store.CountReadings(site.Prefix, check->second.Range);
            } catch (const THubStoreError& error) {
                StoreFailed("counting the readings of " + site.Prefix, error);
                // A store error keeps this check and the later ones in the list for the next tick.
                break;
            }
            // A store that cannot count is trusted, as without a shared subscription.
            const bool whole = !count || *count >= check->second.Expected;
            // A count below Expected marks the span as not whole.
            site.Tracker.OnSeqSpanChecked(check->second, whole);
        }
        site.SpanChecks.erase(site.SpanChecks.begin(), check);
    }

    THubHealth Health(THubTimeMs nowMs) const {
        THubHealth health;
        health.NowMs = nowMs;
        health.StartedMs = StartedMs;
        health.BrokerConnected = BrokerConnected;
        health.DatabaseOk = StoreOk;
        health.ReadingsPerSecond = static_cast<double>(Committed.Sum(nowMs)) * 1000.0 /
                                   static_cast<double>(Committed.SpanMs());
        health.LagP50Ms = Lags.Quantile(0.5);
        health.LagP99Ms = Lags.Quantile(0.99);
        health.LagMaxMs = Lags.Max();
        try {
            health.Pending = Store.Pending();
        } catch (const THubStoreError&) {
            // A store that cannot say how much is pending reports 0 in the status.
            health.Pending = 0;
        }
        for (std::size_t i = 0; i < HubBadInputKinds; ++i)
            health.BadInput[i] = Bad.Get(static_cast<THubBadInput>(i));
        for (const auto& [prefix, site] : Sites) {
            THubSiteHealth h;
            h.Prefix = prefix;
            h.Online = SiteOnline(site, nowMs);
            h.LastSeenMs = site.LastSeenMs;
            h.ReadingsLastHour = site.LastHour.Sum(nowMs);
            // Only as much of the hour as the hub has heard the site for.
            if (site.Guard.LearnedPerSecond() > 0.0 && site.FirstLiveMs) {
                // The expected count is the learned rate times the time heard, capped at an hour:
                // 2 readings/s heard for 600 s gives 1200.
                const THubTimeMs heardMs = std::min<THubTimeMs>(3600000, nowMs - *site.FirstLiveMs);
                h.ExpectedLastHour = static_cast<long long>(
                    site.Guard.LearnedPerSecond() * static_cast<double>(heardMs) / 1000.0 + 0.5);
            }
            h.OpenGaps = site.Tracker.Gaps().Ranges();
            if (const THubBackfill* backfill = site.Tracker.Backfill())
                h.Backfill = backfill->Range;
            health.Sites.push_back(std::move(h));
        }
        return health;
    }
};

THubCore::THubCore(THubStore& store, THubOptions options)
    : F(std::make_unique<THubCoreState>(store, std::move(options))) {}

THubCore::~THubCore() = default;

// Each of the topics' patterns followed by "/#".
std::vector<std::string> THubCore::SubscriptionFilters() const {
    std::vector<std::string> filters;
    for (const std::string& pattern : F->Topics.Patterns())
        filters.push_back(pattern + "/#");
    return filters;
}

// NextStatusMs set to now makes the first Tick send a status once the broker is connected; the
// flush interval counts from the start.
void THubCore::Start(THubTimeMs nowMs) {
    F->StartedMs = nowMs;
    F->LastFlushMs = nowMs;
    F->NextStatusMs = nowMs;
}

// The size is checked before the topic and the JSON, so an oversized payload is never parsed.
// Ignored topics are dropped without counting.
void THubCore::OnMessage(std::string_view topic, std::string_view payload, THubTimeMs nowMs) {
    if (payload.size() > MaxPayloadBytes) {
        F->Refuse(THubBadInput::TooLarge, topic, std::to_string(payload.size()) + " bytes");
        return;
    }
    const THubTopic match = F->Topics.Match(topic);
    if (match.Kind == THubTopicKind::Ignored)
        return;
    if (match.Kind == THubTopicKind::Unknown) {
        F->Refuse(THubBadInput::UnknownTopic, topic, "");
        return;
    }
    const std::optional<TJsonValue> json = ReadJson(payload);
    if (!json) {
        F->Refuse(THubBadInput::MalformedJson, topic, Printable(payload.substr(0, 80)));
        return;
    }
    F->Dispatch(match, topic, *json, nowMs);
    std::size_t pending = 0;
    try {
        pending = F->Store.Pending();
    } catch (const THubStoreError&) {
    }
    // When Pending throws, it counts as 0, so there is no early flush; Tick's interval still
    // flushes.
    if (pending >= F->Options.FlushReadings)
        F->Flush(nowMs);
}

void THubCore::OnBrokerConnected(THubTimeMs nowMs) {
    F->BrokerConnected = true;
    // Readings count as surely delivered only from 2 s after the link came up. Known sites hear of
    // it here; new ones hear of it in SiteOf.
    F->ListeningSinceMs = nowMs + ListenSettleMs;
    for (auto& [prefix, site] : F->Sites)
        site.Tracker.OnListening(*F->ListeningSinceMs);
}

void THubCore::OnBrokerLost(THubTimeMs nowMs) {
    F->BrokerConnected = false;
    F->ListeningSinceMs.reset();
    // Every site's open backfill ends with its retry allowed at once, so the range is asked for
    // again after reconnecting.
    for (auto& [prefix, site] : F->Sites) {
        site.Tracker.OnLinkBroken();
        // The reply may never come; what came of it is kept, the range asked again.
        F->EndBackfill(site, nowMs);
    }
}

std::vector<THubOutMessage> THubCore::Tick(THubTimeMs nowMs) {
    std::vector<THubOutMessage> out;
    std::size_t pending = 0;
    try {
        pending = F->Store.Pending();
    } catch (const THubStoreError&) {
    }
    // Flushes when FlushReadings are pending or FlushIntervalMs has passed since the last flush.
    if (pending >= F->Options.FlushReadings || nowMs - F->LastFlushMs >= F->Options.FlushIntervalMs)
        F->Flush(nowMs);
    std::size_t online = 0;
    for (const auto& [prefix, site] : F->Sites)
        online += F->SiteOnline(site, nowMs) ? 1 : 0;
    // The grouper is given how many sites are online now.
    for (THubClosedIncident& closed : F->Grouper.Close(nowMs, online)) {
        try {
            F->Store.SaveIncident(closed.Incident);
            F->AddedSinceFlush = true;
        } catch (const THubStoreError& error) {
            F->StoreFailed("saving an incident", error);
        }
        // Each closed incident is buffered for the next flush and published at QoS 1, not
        // retained.
        out.push_back({std::string(HubIncidentsTopic),
                       IncidentJson(closed.Incident, closed.OnlineSites), 1, false});
    }
    for (auto& [prefix, site] : F->Sites) {
        F->CheckSpans(site, nowMs);
        F->RequestBackfill(site, nowMs, out);
        F->SaveState(site, nowMs);
    }
    // While disconnected, a due status waits and goes out on the first Tick after the link is
    // back.
    if (nowMs >= F->NextStatusMs && F->BrokerConnected) {
        F->NextStatusMs = nowMs + F->Options.StatusIntervalMs;
        out.push_back({std::string(HubStatusTopic), StatusJson(nowMs), 1, true});
    }
    return out;
}

std::vector<std::string> THubCore::TakeLog() {
    std::vector<std::string> lines;
    // Swapping empties the core's log, so each line is handed out once.
    lines.swap(F->Log);
    return lines;
}

std::string THubCore::StatusJson(THubTimeMs nowMs) const {
    return HubStatusJson(F->Health(nowMs));
}

// An unknown prefix gives an empty list, as do CompleteRanges and OpenGaps.
std::vector<THubRange> THubCore::CompleteRanges(const std::string& prefix) const {
    auto it = F->Sites.find(prefix);
    return it == F->Sites.end() ? std::vector<THubRange>{} : it->second.Tracker.Complete().Ranges();
}

std::vector<THubRange> THubCore::OpenGaps(const std::string& prefix) const {
    auto it = F->Sites.find(prefix);
    return it == F->Sites.end() ? std::vector<THubRange>{} : it->second.Tracker.Gaps().Ranges();
}

// Looks the status key up among the kinds' names; an unknown key gives 0.
long long THubCore::BadInputCount(const std::string& kind) const {
    for (std::size_t i = 0; i < HubBadInputKinds; ++i)
        if (kind == HubBadInputName(static_cast<THubBadInput>(i)))
            return F->Bad.Get(static_cast<THubBadInput>(i));
    return 0;
}
