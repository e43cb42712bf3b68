/*
 * Checks one site's readings of one UTC day in the database against the site's hourly files.
 * VerifyDay turns the day text into its start in milliseconds, then reads the file lines and the
 * database rows of that day as comparable text lines. It then merges the two lists by time and
 * repeat index into a list of differences. FormatVerifyReport turns the result into a readable
 * report. The merge needs both lists sorted by time and occurrence; the query's ORDER BY gives
 * this for the database.
 */
#include "DayVerify.h"

#include "HubSchema.h"
#include "HubStore.h"
#include "PgTime.h"
#include "ReadingLineText.h"

#include <pqxx/pqxx>

#include <chrono>
#include <stdexcept>
#include <tuple>

namespace {

// Milliseconds in a day; the queried span is [start, start + DayMs).
constexpr THubTimeMs DayMs = 86400000;

// Plural(1, "reading", "readings") gives "1 reading"; 0 gives "0 readings".
std::string Plural(std::size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::vector<TDayDifference> CompareDayLines(const std::vector<TDayLine>& files,
                                            const std::vector<TDayLine>& database) {
    // Lines match on time and occurrence, so repeated readings of one time pair up in order.
    const auto key = [](const TDayLine& line) { return std::tie(line.TimeMs, line.Occurrence); };
    std::vector<TDayDifference> differences;
    std::size_t f = 0;
    std::size_t d = 0;
    while (f < files.size() || d < database.size()) {
        // Merge step: a key smaller on the file side exists only in the files; once the database
        // side is used up, every remaining file line is missing there.
        if (d == database.size() || (f < files.size() && key(files[f]) < key(database[d]))) {
            differences.push_back({files[f].TimeMs, TDifferenceKind::MissingInDatabase,
                                   files[f].Text, "", files[f].Occurrence});
            ++f;
        } else if (f == files.size() || key(database[d]) < key(files[f])) {
            differences.push_back({database[d].TimeMs, TDifferenceKind::NotInFiles, "",
                                   database[d].Text, database[d].Occurrence});
            ++d;
        } else {
            // Equal keys: only a differing text is reported, and both sides move on.
            if (files[f].Text != database[d].Text)
                differences.push_back({files[f].TimeMs, TDifferenceKind::Differs, files[f].Text,
                                       database[d].Text, files[f].Occurrence});
            ++f;
            ++d;
        }
    }
    return differences;
}

THubTimeMs ParseUtcDay(const std::string& day) {
    const auto digitsAt = [&](std::size_t at, std::size_t count) {
        for (std::size_t i = at; i < at + count; ++i)
            if (day[i] < '0' || day[i] > '9')
                return false;
        return true;
    };
    // The size and digit checks come before stoi, so stoi never sees a sign or a non-digit; the
    // calendar check below then rejects dates such as 2023-02-30.
    if (day.size() != 10 || day[4] != '-' || day[7] != '-' || !digitsAt(0, 4) || !digitsAt(5, 2) ||
        !digitsAt(8, 2))
        throw std::invalid_argument("\"" + day + "\" is no day: give it as YYYY-MM-DD (UTC)");
    using namespace std::chrono;
    const year_month_day date{year(std::stoi(day.substr(0, 4))),
                              month(static_cast<unsigned>(std::stoi(day.substr(5, 2)))),
                              std::chrono::day(static_cast<unsigned>(std::stoi(day.substr(8, 2))))};
    if (!date.ok())
        throw std::invalid_argument("\"" + day + "\" is no day of the calendar");
    // sys_days counts from 1970-01-01, so 1970-01-02 gives 86400000.
    return duration_cast<milliseconds>(sys_days(date).time_since_epoch()).count();
}

std::vector<TDayLine> ReadDatabaseDay(pqxx::connection& conn, const std::string& prefix,
                                      THubTimeMs dayStartMs) {
    std::vector<TDayLine> lines;
    RequireCurrentSchema(conn);
    try {
        pqxx::read_transaction tx(conn);
        // The prefix is turned into the site's numeric id before its rows are read.
        const pqxx::result site = tx.exec_params("SELECT id FROM site WHERE prefix = $1", prefix);
        if (site.empty())
            throw THubStoreError("the database knows no site \"" + prefix +
                                 "\": give the prefix as the hub shows it (ondrix-hub --status)");
        // Values come back as database text, empty for null, so ReadingLineText can build lines
        // that compare with the files' text.
        const pqxx::result rows = tx.exec_params(
            "SELECT " + SqlMsOfTime("time") +
                ", frequency::text, coalesce(voltage::text, ''), coalesce(delta::text, ''),"
                " coalesce(rocof::text, ''), occurrence"
                " FROM reading WHERE site = $1 AND time >= " +
                SqlTimeOfMs("$2") + " AND time < " + SqlTimeOfMs("$3") +
                " ORDER BY time, occurrence",
            site[0][0].as<int>(), dayStartMs, dayStartMs + DayMs);
        lines.reserve(rows.size());
        for (const auto& row : rows) {
            const THubTimeMs time = row[0].as<THubTimeMs>();
            lines.push_back({time,
                             ReadingLineText(time, row[1].c_str(), row[2].c_str(), row[3].c_str(),
                                             row[4].c_str()),
                             row[5].as<uint16_t>()});
        }
    } catch (const THubStoreError&) {
        // Store errors already say what went wrong and pass on unchanged; any other failure, such
        // as a query error, is wrapped with the site prefix.
        throw;
    } catch (const std::exception& e) {
        throw THubStoreError("cannot read the readings of site " + prefix + ": " + e.what());
    }
    return lines;
}

TDayVerifyResult VerifyDay(pqxx::connection& conn, const std::string& prefix,
                           const std::string& day, const std::string& folder) {
    // A bad day text throws here, before any file or database is read.
    const THubTimeMs dayStart = ParseUtcDay(day);
    TDayFiles files = ReadDayLines(folder, dayStart);
    const std::vector<TDayLine> stored = ReadDatabaseDay(conn, prefix, dayStart);
    TDayVerifyResult result;
    result.Prefix = prefix;
    result.Day = day;
    result.Files = std::move(files.Files);
    result.FileReadings = files.Lines.size();
    result.DatabaseReadings = stored.size();
    result.Differences = CompareDayLines(files.Lines, stored);
    return result;
}

std::string FormatVerifyReport(const TDayVerifyResult& result) {
    std::string text = "Site " + result.Prefix + ", " + result.Day +
                       " (UTC): " + Plural(result.Files.size(), "hourly file", "hourly files") +
                       " with " + Plural(result.FileReadings, "reading", "readings") + ", " +
                       Plural(result.DatabaseReadings, "reading", "readings") +
                       " in the database.\n";
    // Each difference becomes one line; the labels are padded so the two one-sided kinds line up.
    for (const TDayDifference& d : result.Differences) {
        switch (d.Kind) {
        case TDifferenceKind::MissingInDatabase:
            text += "missing in the database: " + d.FileLine;
            break;
        case TDifferenceKind::NotInFiles:
            text += "not in the files:        " + d.DatabaseLine;
            break;
        case TDifferenceKind::Differs:
            text += "differs: file " + d.FileLine + "  database " + d.DatabaseLine;
            break;
        }
        // Lines that repeat a time look alike: which of them it is.
        if (d.Occurrence > 0)
            text += "  (repeat " + std::to_string(d.Occurrence) + " of its time)";
        text += "\n";
    }
    if (result.Equal())
        text += "The database equals the files.\n";
    else
        text += Plural(result.Differences.size(), "difference.", "differences.") + "\n";
    return text;
}
