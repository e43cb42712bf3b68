/*
 * Formats and appends the lines of the monthly clock file. Line builds the comma-separated fields
 * in Header's order, leaving unknown ones empty so the column count stays fixed. FileName derives
 * the month's path from the site's record name suffix, and Append writes the header first whenever
 * the file is new or empty.
 */
#include "ClockFile.h"

#include "ComNames.h"
#include "DateTimeFormat.h"
#include "FormatSettings.h"
#include "NumberFormat.h"
#include "RecordFileNames.h"
#include "TextFile.h"

#include <filesystem>

const char* const TClockFile::Header =
    "Time,Event,Synchronised,Estimated error (ms),Maximum error (ms),Offset (ms),PPS,"
    "Step (ms),Link delay p50 (ms),Link delay p99 (ms),Link delay max (ms),Packets";

namespace {
std::string Ms(double ms) {
    return FormatFloat("0.000", ms, MachineFormat());
}
} // namespace

std::string TClockFile::Line(TDateTime t, const std::string& event, const TClockQuality& q,
                             const double* stepMs, const TLinkDelayFigures* linkDelay) {
    std::string line = FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t, MachineFormat());
    line += "," + event + ",";
    // When the kernel could not be read, the synchronised field and the three error figures stay
    // empty.
    line += q.Readable ? (q.Synchronised ? "1" : "0") : "";
    line += "," + (q.Readable ? Ms(q.EstimatedErrorMs) : std::string());
    line += "," + (q.Readable ? Ms(q.MaximumErrorMs) : std::string());
    line += "," + (q.Readable ? Ms(q.OffsetMs) : std::string());
    line += "," + q.Pps;
    line += "," + (stepMs ? Ms(*stepMs) : std::string());
    // For the four link-delay columns, figures are written when there were packets. Given figures
    // without packets give empty columns and a packet count of 0, and no figures (start, step and
    // state events) give four empty columns.
    if (linkDelay && linkDelay->Count > 0)
        line += "," + Ms(linkDelay->P50Ms) + "," + Ms(linkDelay->P99Ms) + "," +
                Ms(linkDelay->MaxMs) + "," + std::to_string(linkDelay->Count);
    else
        line += linkDelay ? ",,,,0" : ",,,,";
    return line;
}

std::string TClockFile::FileName(const std::string& dataDirectory, TDateTime t) {
    return dataDirectory + MonthlyRecordName(DecodeDateTime(t),
                                             TComNames::ReadSettingsFile().RecordNameSuffix(),
                                             ",clock.csv");
}

void TClockFile::Append(const std::string& fileName, const std::string& line) {
    std::error_code ec;
    // A filesystem error from either call also counts as fresh, so such a file gets the header
    // line.
    const bool fresh = !std::filesystem::exists(fileName, ec) ||
                       std::filesystem::file_size(fileName, ec) == 0 || ec;
    if (fresh)
        AppendLines(fileName, std::string(Header) + "\r\n" + line + "\r\n", true);
    else
        AppendLine(fileName, line, true);
}
