/*
 * Reads the site_health view into rows and lays them out as the text table that --status prints.
 * ReadSiteHealth converts each column and keeps a null last-seen time or expected count as an
 * empty optional. FormatSiteHealthTable turns each row into seven cell texts, measures the widest
 * cell of each column, then pads every cell to that width.
 */
#include "SiteHealth.h"

#include "HubStore.h"
#include "PgTime.h"
#include "ReadingLineText.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

namespace {

constexpr std::size_t Columns = 7;
using TTableLine = std::array<std::string, Columns>;

std::string UtcDateTimeText(THubTimeMs timeMs) {
    using namespace std::chrono;
    // Flooring to days rounds toward earlier times, so -1 ms is dated 1969-12-31, which agrees
    // with the 23:59:59 that UtcTimeOfDayText gives it.
    const sys_time<milliseconds> time{milliseconds(timeMs)};
    const year_month_day day{floor<days>(time)};
    char date[16];
    std::snprintf(date, sizeof(date), "%04d-%02u-%02u ", static_cast<int>(day.year()),
                  unsigned(day.month()), unsigned(day.day()));
    // Only hh:nn:ss is kept and the milliseconds are dropped: 1000 ms gives "1970-01-01 00:00:01".
    return date + UtcTimeOfDayText(timeMs).substr(0, 8);
}

} // namespace

std::vector<TSiteHealthRow> ReadSiteHealth(pqxx::connection& conn) {
    std::vector<TSiteHealthRow> rows;
    try {
        // The time is turned into whole ms in SQL, so the column reads straight into a THubTimeMs.
        pqxx::read_transaction tx(conn);
        for (const auto& r : tx.exec("SELECT prefix, " + SqlMsOfTime("last_seen") +
                                     ", online, readings_last_hour, expected_last_hour,"
                                     " open_gaps, backfilling FROM site_health ORDER BY prefix")) {
            TSiteHealthRow row;
            row.Prefix = r[0].c_str();
            if (!r[1].is_null())
                row.LastSeenMs = r[1].as<THubTimeMs>();
            row.Online = r[2].as<bool>();
            row.ReadingsLastHour = r[3].as<int64_t>();
            if (!r[4].is_null())
                row.ExpectedLastHour = r[4].as<int64_t>();
            row.OpenGaps = r[5].as<int64_t>();
            row.Backfilling = r[6].as<bool>();
            rows.push_back(row);
        }
    } catch (const std::exception& e) {
        // Any failure, whether of the connection, the SQL or a missing view, becomes
        // THubStoreError, and the rows read so far are dropped.
        throw THubStoreError(std::string("cannot read the sites' health (view site_health; "
                                         "run ondrix-hub --init-db first if it is missing): ") +
                             e.what());
    }
    return rows;
}

std::string FormatSiteHealthTable(const std::vector<TSiteHealthRow>& rows) {
    if (rows.empty())
        return "No sites yet.\n";
    // The header goes in first so that its titles count toward the column widths.
    std::vector<TTableLine> lines{{"Site", "Last seen (UTC)", "Online", "Readings 1 h",
                                   "Expected 1 h", "Open gaps", "Backfill"}};
    for (const TSiteHealthRow& r : rows)
        lines.push_back({r.Prefix, r.LastSeenMs ? UtcDateTimeText(*r.LastSeenMs) : "never",
                         r.Online ? "yes" : "no", std::to_string(r.ReadingsLastHour),
                         r.ExpectedLastHour ? std::to_string(*r.ExpectedLastHour) : "?",
                         std::to_string(r.OpenGaps), r.Backfilling ? "running" : "-"});
    std::array<std::size_t, Columns> widths{};
    for (const TTableLine& line : lines)
        for (std::size_t c = 0; c < Columns; ++c)
            widths[c] = std::max(widths[c], line[c].size());
    // Texts to the left, counts to the right, as a reader scans them.
    constexpr std::array<bool, Columns> rightAligned{false, false, false, true, true, true, false};
    std::string text;
    for (const TTableLine& line : lines) {
        std::string out;
        for (std::size_t c = 0; c < Columns; ++c) {
            // This is never negative, because widths[c] is at least the size of every cell in
            // column c.
            const std::string pad(widths[c] - line[c].size(), ' ');
            out += c ? "  " : "";
            out += rightAligned[c] ? pad + line[c] : line[c] + pad;
        }
        // A left-aligned last column leaves padding at the end of shorter lines, and it is cut off
        // here.
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        text += out + "\n";
    }
    return text;
}
