/*
 * Stores the hub's sites, readings, events, incidents and per-site completeness state in
 * PostgreSQL over one lazily opened connection. Readings, events and range state are buffered by
 * the Add and Save methods, and Flush writes them together in one transaction. Site ids and month
 * partitions come first, in short transactions of their own; then rows go by COPY into temporary
 * staging tables, and INSERT ... ON CONFLICT DO NOTHING moves them into the real tables. Site
 * status and incidents are written at once. Each call that reaches the database runs inside
 * Guarded, which drops the connection on any failure so the next call reconnects and checks the
 * schema again.
 */
#include "PgHubStore.h"

#include "HubSchema.h"
#include "PgConnect.h"
#include "PgTime.h"
#include "StorableNumber.h"

#include "HourlyFileText.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <set>
#include <tuple>

namespace {

// Rows wait here for one transaction each; they vanish at its end.
const char* const StagingTables = R"SQL(
CREATE TEMP TABLE IF NOT EXISTS reading_stage (
    site integer, t_ms bigint, occurrence smallint, seq bigint,
    frequency numeric, voltage numeric, delta numeric, rocof numeric
) ON COMMIT DELETE ROWS;
CREATE TEMP TABLE IF NOT EXISTS event_stage (
    site integer, t_ms bigint, date text, start_text text, stop text,
    value numeric, slope numeric, type text
) ON COMMIT DELETE ROWS;
)SQL";

// An empty optional column goes to COPY as NULL rather than as empty text, which a numeric column
// would refuse.
std::optional<std::string> NullIfEmpty(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    return text;
}

// Years 1900 to 9999: a month partition's name and bounds have four-digit years, and no
// site records outside them.
bool IsStorableTime(THubTimeMs timeMs) {
    constexpr THubTimeMs From = -2208988800000; // 1900-01-01
    constexpr THubTimeMs To = 253402300800000;  // 10000-01-01
    return timeMs >= From && timeMs < To;
}

// All sites' state goes into one statement: a range the database cannot hold would fail
// every flush, so it is left out (the hub works it out again after a restart).
std::vector<THubRange> StorableRanges(const std::vector<THubRange>& ranges) {
    // A range is kept only when both of its ends lie in the storable years; the other ranges of
    // the list still go in.
    std::vector<THubRange> storable;
    for (const THubRange& range : ranges)
        if (IsStorableTime(range.FromMs) && IsStorableTime(range.ToMs))
            storable.push_back(range);
    return storable;
}

// Voltage, delta, rocof, value and slope may be absent; when present, each must be a number the
// database can hold.
bool EmptyOrStorable(const std::string& text) {
    return text.empty() || IsStorableNumber(text);
}

std::string FirstLine(const std::string& text) {
    // Error texts can run over several lines. Only the first goes into the message, without
    // trailing CR or spaces.
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// A PostgreSQL array literal of texts: every element quoted, '"' and '\' escaped.
std::string TextArrayLiteral(const std::vector<std::string>& items) {
    // Example: the items a and b"c give {"a","b\"c"}, and no items give {}.
    std::string literal = "{";
    for (std::size_t i = 0; i < items.size(); ++i) {
        literal += i ? ",\"" : "\"";
        for (const char c : items[i]) {
            if (c == '"' || c == '\\')
                literal += '\\';
            literal += c;
        }
        literal += '"';
    }
    return literal + "}";
}

template <class TNumber> std::string NumberArrayLiteral(const std::vector<TNumber>& items) {
    // Example: 4, 7 and 9 give {4,7,9}. The result goes in as one parameter, cast to int[] or
    // bigint[].
    std::string literal = "{";
    for (std::size_t i = 0; i < items.size(); ++i)
        literal += (i ? "," : "") + std::to_string(items[i]);
    return literal + "}";
}

// The ranges of many sites as three columns, for one statement over all of them.
struct TRangeColumns {
    // Replaced holds each site once, even a site whose list is empty, so that site's old rows are
    // deleted and none are added. Sites, From and To are parallel, with one entry per range.
    std::vector<int> Replaced; // the sites whose rows these replace
    std::vector<int> Sites;
    std::vector<THubTimeMs> From;
    std::vector<THubTimeMs> To;

    void Add(int site, const std::vector<THubRange>& ranges) {
        Replaced.push_back(site);
        for (const THubRange& range : ranges) {
            Sites.push_back(site);
            From.push_back(range.FromMs);
            To.push_back(range.ToMs);
        }
    }
};

void ReplaceRanges(pqxx::transaction_base& tx, const std::string& table,
                   const TRangeColumns& rows) {
    // With nothing to replace, no statement is sent. When every given site has an empty list, only
    // the delete runs.
    if (rows.Replaced.empty())
        return;
    tx.exec_params("DELETE FROM " + table + " WHERE site = ANY($1::int[])",
                   NumberArrayLiteral(rows.Replaced));
    if (rows.Sites.empty())
        return;
    // Ranges of one site with the same start collapse into one row ending at the latest end, since
    // the key (site, from_time) allows only one. Should a row with that start exist anyway, the
    // later of the two ends stays.
    tx.exec_params("INSERT INTO " + table + " (site, from_time, to_time) SELECT s, " +
                       SqlTimeOfMs("f") + ", " + SqlTimeOfMs("max(t)") +
                       " FROM unnest($1::int[], $2::bigint[], $3::bigint[]) AS r(s, f, t)"
                       " GROUP BY s, f ORDER BY s, f"
                       " ON CONFLICT (site, from_time) DO UPDATE SET"
                       " to_time = greatest(" +
                       table + ".to_time, EXCLUDED.to_time)",
                   NumberArrayLiteral(rows.Sites), NumberArrayLiteral(rows.From),
                   NumberArrayLiteral(rows.To));
}

// For what the hub can make again from the sites and its readings (site rows, complete
// ranges, gaps): a crash may lose the last of these commits, so they need not wait for the
// disk. Readings keep the durable commit: a range counts as complete only once its readings
// are on disk, and their commit also carries every state commit before it.
void WithoutWaitingForDisk(pqxx::transaction_base& tx) {
    // SET LOCAL ends with the transaction, so later transactions on the connection commit durably
    // again.
    tx.exec("SET LOCAL synchronous_commit = off");
}

std::string ExcludedUnlessEmpty(const std::string& column) {
    // Example: for location, the clause keeps site.location when the new value is empty and takes
    // the new value otherwise.
    return column + " = CASE WHEN EXCLUDED." + column + " = '' THEN site." + column +
           " ELSE EXCLUDED." + column + " END";
}

} // namespace

TPgHubStore::TPgHubStore(const std::string& setting) : FSetting(setting) {
    // The result is discarded. The call only throws for a password or an unreadable setting, and
    // no connection is opened until first use.
    ConnectionInfo(FSetting); // refuses a password before anything is tried
}

TPgHubStore::~TPgHubStore() {
    // The last saved state gets one try on the connection there is; a new connection could
    // hold up the stop, and the next start works the state out again anyway.
    if (!FConnection || !HasUnsavedState())
        return;
    // Buffered readings and events are dropped so the one try sends only the state. A
    // THubStoreError from it is swallowed, and Guarded turns every std::exception into one.
    FReadings.clear();
    FEvents.clear();
    FPendingReadings = 0;
    try {
        Flush();
    } catch (const THubStoreError&) {
    }
}

pqxx::connection& TPgHubStore::Connection() {
    // Connects on first use, and again after Guarded has dropped a failed connection.
    if (!FConnection) {
        auto connection = ConnectHubDatabase(FSetting);
        // The schema is checked before the connection is kept, so a database at an older version
        // is refused on every attempt.
        RequireCurrentSchema(*connection);
        FConnection = std::move(connection);
        // "already exists, skipping" for every staging table and partition is no news.
        FConnection->set_variable("client_min_messages", "warning");
        // Site ids and known partitions are cached per connection and start empty again.
        FSiteIds.clear();
        FPartitions.Forget();
    }
    return *FConnection;
}

template <class TWork> auto TPgHubStore::Guarded(const std::string& what, TWork&& work) {
    try {
        return work();
    } catch (const THubStoreError& e) {
        // A THubStoreError keeps its own text behind the prefix; any other exception keeps only
        // its first line.
        FConnection.reset();
        throw THubStoreError(what + ": " + e.what());
    } catch (const std::exception& e) {
        // Whatever broke, a fresh connection next time costs little and cannot carry a
        // half-finished COPY or a server that went away into the next call.
        FConnection.reset();
        throw THubStoreError(what + ": " + FirstLine(e.what()));
    }
}

std::optional<int> TPgHubStore::KnownSiteId(const std::string& prefix) {
    // A cached prefix is answered without a query. A prefix found in the database is cached; an
    // absent one is not, so it is looked up again next time.
    if (const auto it = FSiteIds.find(prefix); it != FSiteIds.end())
        return it->second;
    pqxx::read_transaction tx(Connection());
    const pqxx::result row = tx.exec_params("SELECT id FROM site WHERE prefix = $1", prefix);
    if (row.empty())
        return std::nullopt;
    return FSiteIds[prefix] = row[0][0].as<int>();
}

int TPgHubStore::SiteId(const std::string& prefix) {
    if (const std::optional<int> id = KnownSiteId(prefix))
        return *id;
    pqxx::work tx(Connection());
    WithoutWaitingForDisk(tx);
    // Inserts nothing when the prefix exists. The SELECT that follows sees the row whether this
    // transaction or another hub inserted it, so both hubs get the same id.
    tx.exec_params("INSERT INTO site (prefix) VALUES ($1) ON CONFLICT (prefix) DO NOTHING", prefix);
    const int id = tx.exec_params("SELECT id FROM site WHERE prefix = $1", prefix)[0][0].as<int>();
    tx.commit();
    return FSiteIds[prefix] = id;
}

void TPgHubStore::SaveSite(const std::string& prefix, const THubSiteStatus& status,
                           THubTimeMs seenMs) {
    Guarded("cannot save the status of site " + prefix, [&] {
        // $5 is the time seen, used for both first_seen and last_seen of a new row. For an
        // existing row, first_seen is kept once set and last_seen only moves forward. online is
        // always taken from the status, and an empty clock text becomes NULL so the stored clock
        // stays.
        pqxx::work tx(Connection());
        WithoutWaitingForDisk(tx);
        // An offline status carries no names, run or clock: what is known of them stays.
        const pqxx::result row = tx.exec_params(
            "INSERT INTO site (prefix, location, device, company, first_seen, last_seen, run,"
            " online, clock) VALUES ($1, $2, $3, $4, " +
                SqlTimeOfMs("$5") + ", " + SqlTimeOfMs("$5") +
                ", $6, $7, NULLIF($8, '')::jsonb)"
                " ON CONFLICT (prefix) DO UPDATE SET " +
                ExcludedUnlessEmpty("location") + ", " + ExcludedUnlessEmpty("device") + ", " +
                ExcludedUnlessEmpty("company") + ", " + ExcludedUnlessEmpty("run") +
                ", first_seen = coalesce(site.first_seen, EXCLUDED.first_seen),"
                " last_seen = greatest(site.last_seen, EXCLUDED.last_seen),"
                " online = EXCLUDED.online, clock = coalesce(EXCLUDED.clock, site.clock)"
                " RETURNING id",
            prefix, status.Location, status.Device, status.Company, seenMs, status.Run,
            status.Online, status.ClockJson);
        tx.commit();
        // RETURNING id refreshes the id cache without another lookup.
        FSiteIds[prefix] = row[0][0].as<int>();
    });
}

void TPgHubStore::AddReadings(const std::string& prefix, const std::vector<THubReading>& rows) {
    if (rows.empty())
        return;
    std::vector<THubReading>& buffer = FReadings[prefix];
    for (const THubReading& r : rows) {
        // A reading the database could not hold is counted in FRefused and left out. The rest are
        // buffered under their prefix until Flush.
        if (!IsStorableTime(r.TimeMs) || !IsStorableNumber(r.Frequency) ||
            !EmptyOrStorable(r.Voltage) || !EmptyOrStorable(r.Delta) || !EmptyOrStorable(r.Rocof)) {
            ++FRefused;
            continue;
        }
        buffer.push_back(r);
        ++FPendingReadings;
    }
}

void TPgHubStore::AddEvent(const std::string& prefix, const THubEvent& event) {
    const auto storableText = [](const std::string& text) {
        // Event texts must be valid UTF-8 and contain no NUL byte, which PostgreSQL text cannot
        // store.
        return IsValidUtf8(text) && text.find('\0') == std::string::npos;
    };
    if (!IsStorableTime(event.StartMs) || !EmptyOrStorable(event.Value) ||
        !EmptyOrStorable(event.Slope) || !storableText(event.Date) || !storableText(event.Start) ||
        !storableText(event.Stop) || !storableText(event.Type)) {
        ++FRefused;
        return;
    }
    FEvents.emplace_back(prefix, event);
}

std::size_t TPgHubStore::Flush() {
    // Dropped whatever happens: after a failure the core asks the sites for these again.
    const auto readings = std::exchange(FReadings, {});
    const auto events = std::exchange(FEvents, {});
    const std::size_t count = std::exchange(FPendingReadings, 0);
    if (readings.empty() && events.empty() && !HasUnsavedState())
        return 0;
    std::string what = "cannot store " + std::to_string(count) + " readings and " +
                       std::to_string(events.size()) + " events";
    if (HasUnsavedState())
        what += " with the state of " +
                std::to_string(std::max(FUnsavedComplete.size(), FUnsavedGaps.size())) + " sites";
    Guarded(what, [&] { SendBatch(readings, events); });
    // The unsaved state is cleared only after SendBatch succeeds. When it throws, the state stays
    // and goes out with the next Flush.
    FUnsavedComplete.clear();
    FUnsavedGaps.clear();
    return count;
}

void TPgHubStore::SendBatch(const std::map<std::string, std::vector<THubReading>>& readings,
                            const std::vector<std::pair<std::string, THubEvent>>& events) {
    std::set<int> months;
    std::map<std::string, int> sites;
    // Ids and partitions come first because SiteId and Ensure commit in transactions of their own.
    // The batch's transaction then holds only the row inserts and the state.
    for (const auto& [prefix, rows] : readings) {
        sites[prefix] = SiteId(prefix);
        // Only reading times choose months; events go to the unpartitioned event table.
        for (const THubReading& r : rows)
            months.insert(TMonthPartitions::MonthOf(r.TimeMs));
    }
    for (const auto& [prefix, event] : events)
        sites[prefix] = SiteId(prefix);
    for (const auto& [prefix, ranges] : FUnsavedComplete)
        sites[prefix] = SiteId(prefix);
    for (const auto& [prefix, state] : FUnsavedGaps)
        sites[prefix] = SiteId(prefix);
    FPartitions.Ensure(Connection(), months);

    pqxx::work tx(Connection());
    // A batch of state alone commits without waiting for the disk. A batch with readings or events
    // commits durably and needs the staging tables, which are temporary and so are created once
    // per connection.
    if (readings.empty() && events.empty())
        WithoutWaitingForDisk(tx);
    else
        tx.exec(StagingTables);
    if (!readings.empty()) {
        pqxx::stream_to stream(tx, "reading_stage",
                               std::vector<std::string>{"site", "t_ms", "occurrence", "seq",
                                                        "frequency", "voltage", "delta", "rocof"});
        for (const auto& [prefix, rows] : readings) {
            const int site = sites[prefix];
            for (const THubReading& r : rows)
                stream << std::make_tuple(site, r.TimeMs, r.Occurrence, r.Seq, r.Frequency,
                                          NullIfEmpty(r.Voltage), NullIfEmpty(r.Delta),
                                          NullIfEmpty(r.Rocof));
        }
        // The COPY must be completed before the transaction can run the INSERT that reads the
        // stage.
        stream.complete();
        // A row already stored under the same site, time and occurrence is left as it is, so a
        // batch sent again after a failure adds nothing twice.
        tx.exec("INSERT INTO reading (site, time, occurrence, seq, frequency, voltage, delta,"
                " rocof) SELECT site, " +
                SqlTimeOfMs("t_ms") +
                ", occurrence, seq, frequency, voltage, delta, rocof FROM reading_stage"
                // Hubs that store overlapping batches at once take the rows' locks in the
                // same order, so they wait for each other instead of deadlocking.
                " ORDER BY site, t_ms, occurrence ON CONFLICT DO NOTHING");
    }
    if (!events.empty()) {
        pqxx::stream_to stream(tx, "event_stage",
                               std::vector<std::string>{"site", "t_ms", "date", "start_text",
                                                        "stop", "value", "slope", "type"});
        for (const auto& [prefix, e] : events)
            stream << std::make_tuple(sites[prefix], e.StartMs, e.Date, e.Start, e.Stop,
                                      NullIfEmpty(e.Value), NullIfEmpty(e.Slope), e.Type);
        stream.complete();
        // Events count as the same when site, start and type match, the table's unique key; a
        // repeated event is ignored.
        tx.exec("INSERT INTO event (site, start, date, start_text, stop, value, slope, type)"
                " SELECT site, " +
                SqlTimeOfMs("t_ms") +
                ", date, start_text, stop, value, slope, type FROM event_stage"
                " ORDER BY site, t_ms ON CONFLICT DO NOTHING");
    }
    // The state shares the batch's commit, so it is stored together with the readings sent
    // alongside it.
    SendState(sites, tx);
    tx.commit();
}

void TPgHubStore::SendState(const std::map<std::string, int>& sites, pqxx::transaction_base& tx) {
    TRangeColumns complete;
    // SendBatch looked up every prefix of FUnsavedComplete and FUnsavedGaps, so sites holds them
    // all; at() would throw for any other prefix.
    for (const auto& [prefix, ranges] : FUnsavedComplete)
        complete.Add(sites.at(prefix), ranges);
    ReplaceRanges(tx, "site_complete_range", complete);
    TRangeColumns gaps;
    std::vector<int> backfilling;
    for (const auto& [prefix, state] : FUnsavedGaps) {
        gaps.Add(sites.at(prefix), state.OpenGaps);
        // backfilling gets one entry per site, in the same order as gaps.Replaced, so the two
        // arrays pair up by position in the UPDATE.
        backfilling.push_back(state.Backfilling ? 1 : 0);
    }
    ReplaceRanges(tx, "site_gap", gaps);
    if (!gaps.Replaced.empty())
        tx.exec_params("UPDATE site SET backfilling = u.b <> 0"
                       " FROM unnest($1::int[], $2::int[]) AS u(id, b) WHERE site.id = u.id",
                       NumberArrayLiteral(gaps.Replaced), NumberArrayLiteral(backfilling));
}

void TPgHubStore::SaveIncident(const THubIncident& incident) {
    Guarded("cannot save the " + incident.Kind + " incident", [&] {
        // The upsert keeps one row per kind and start; a later report replaces its stop, sites and
        // verdict.
        pqxx::work tx(Connection());
        // The grouper may report an incident again as more sites join it.
        tx.exec_params("INSERT INTO incident (kind, start, stop, sites, verdict) VALUES ($1, " +
                           SqlTimeOfMs("$2") + ", " + SqlTimeOfMs("$3") +
                           ", $4::text[], $5) ON CONFLICT (kind, start) DO UPDATE SET"
                           " stop = EXCLUDED.stop, sites = EXCLUDED.sites,"
                           " verdict = EXCLUDED.verdict",
                       incident.Kind, incident.StartMs, incident.StopMs,
                       TextArrayLiteral(incident.Sites),
                       incident.Verdict == THubVerdict::GridWide ? "grid-wide" : "local");
        tx.commit();
    });
}

std::vector<THubRange> TPgHubStore::CompleteRanges(const std::string& prefix) {
    return Guarded("cannot read the complete ranges of site " + prefix, [&] {
        // A list not yet flushed is newer than the stored rows, so it answers first.
        if (const auto unsaved = FUnsavedComplete.find(prefix); unsaved != FUnsavedComplete.end())
            return unsaved->second;
        std::vector<THubRange> ranges;
        const std::optional<int> site = KnownSiteId(prefix);
        // An unknown site has no ranges, and asking does not create a site row.
        if (!site)
            return ranges;
        pqxx::read_transaction tx(Connection());
        for (const auto& row :
             tx.exec_params("SELECT " + SqlMsOfTime("from_time") + ", " + SqlMsOfTime("to_time") +
                                " FROM site_complete_range WHERE site = $1"
                                " ORDER BY from_time",
                            *site))
            ranges.push_back({row[0].as<THubTimeMs>(), row[1].as<THubTimeMs>()});
        return ranges;
    });
}

void TPgHubStore::SaveCompleteRanges(const std::string& prefix,
                                     const std::vector<THubRange>& ranges) {
    // Only buffered, replacing any earlier unsaved list of the site; it is written at the next
    // Flush.
    FUnsavedComplete[prefix] = StorableRanges(ranges);
}

std::optional<THubTimeMs> TPgHubStore::NewestReading(const std::string& prefix) {
    return Guarded(
        "cannot read the newest reading of site " + prefix, [&]() -> std::optional<THubTimeMs> {
            const std::optional<int> site = KnownSiteId(prefix);
            if (!site)
                return std::nullopt;
            pqxx::read_transaction tx(Connection());
            // Only flushed readings count; a reading buffered but not yet sent is not seen here.
            const pqxx::result row =
                tx.exec_params("SELECT " + SqlMsOfTime("time") +
                                   " FROM reading WHERE site = $1 ORDER BY time DESC LIMIT 1",
                               *site);
            if (row.empty())
                return std::nullopt;
            return row[0][0].as<THubTimeMs>();
        });
}

std::optional<std::size_t> TPgHubStore::CountReadings(const std::string& prefix, THubRange range) {
    return Guarded("cannot count the readings of site " + prefix,
                   [&]() -> std::optional<std::size_t> {
                       const std::optional<int> site = KnownSiteId(prefix);
                       // An unknown site counts 0 rather than nullopt.
                       if (!site)
                           return 0;
                       pqxx::read_transaction tx(Connection());
                       // The range is half-open, from FromMs up to but not including ToMs.
                       // Readings that share a time but differ in occurrence each count.
                       return tx
                           .exec_params("SELECT count(*) FROM reading WHERE site = $1"
                                        " AND time >= " +
                                            SqlTimeOfMs("$2") + " AND time < " + SqlTimeOfMs("$3"),
                                        *site, range.FromMs, range.ToMs)[0][0]
                           .as<std::size_t>();
                   });
}

void TPgHubStore::SaveGapState(const std::string& prefix, const std::vector<THubRange>& openGaps,
                               bool backfilling) {
    // Buffered like the complete ranges; the backfilling flag is written beside the gaps at the
    // next Flush.
    FUnsavedGaps[prefix] = {StorableRanges(openGaps), backfilling};
}
