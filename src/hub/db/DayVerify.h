#pragma once
// `--verify`: the database's readings of one site and one UTC day against the site's
// hourly files, line for line.
#include "HourlyDayLines.h"

#include <string>
#include <vector>

#include <pqxx/connection>

enum class TDifferenceKind { MissingInDatabase, NotInFiles, Differs };

struct TDayDifference {
    THubTimeMs TimeMs = 0;
    TDifferenceKind Kind = TDifferenceKind::Differs;
    std::string FileLine;     // empty when not in the files
    std::string DatabaseLine; // empty when not in the database
    uint16_t Occurrence = 0;  // of the time in its file (see TDayLine)
    bool operator==(const TDayDifference&) const = default;
};

struct TDayVerifyResult {
    std::string Prefix;
    std::string Day; // "YYYY-MM-DD"
    std::vector<std::string> Files;
    std::size_t FileReadings = 0;
    std::size_t DatabaseReadings = 0;
    std::vector<TDayDifference> Differences; // in time order
    bool Equal() const { return Differences.empty(); }
};

// Every difference between the two lists of lines (each in order of time and occurrence),
// in that order. Lines answer each other by time and occurrence, so every line of the files
// must be in the database once, those that repeat a time included.
std::vector<TDayDifference> CompareDayLines(const std::vector<TDayLine>& files,
                                            const std::vector<TDayLine>& database);

// 00:00 UTC of day "YYYY-MM-DD"; throws std::invalid_argument for any other text.
THubTimeMs ParseUtcDay(const std::string& day);

// The stored readings of the site in [dayStartMs, dayStartMs + 1 day) as file lines.
// Throws THubStoreError when the query fails or no site has that prefix.
std::vector<TDayLine> ReadDatabaseDay(pqxx::connection& conn, const std::string& prefix,
                                      THubTimeMs dayStartMs);

// Compares the site's stored day with the files of that day in folder (see ReadDayLines
// for which files and lines count).
TDayVerifyResult VerifyDay(pqxx::connection& conn, const std::string& prefix,
                           const std::string& day, const std::string& folder);

// The result as the program prints it: a summary line, one line per difference, and
// whether they are equal.
std::string FormatVerifyReport(const TDayVerifyResult& result);
