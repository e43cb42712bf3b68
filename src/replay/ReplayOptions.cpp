/*
 * Turns the replay's argument list into a TReplayOptions and supplies the --help text.
 * ParseReplayOptions walks the arguments once, left to right. An option that takes a value
 * consumes the next argument through a shared lambda. The first mistake is written into the
 * result's Error, and the function returns at once with whatever options were set so far. After
 * the walk it checks the whole line: a settings file is required, at least one source must be
 * given, and --from may not come after --to.
 */
#include "ReplayOptions.h"

#include "SourceLines.h"

namespace {

// Accepts exactly ten characters and reuses the ISO time parser by appending midnight, so
// "2025-04-28" is parsed as "2025-04-28T00:00:00". A text carrying a time as well fails the size
// check before any parsing. dayMs is written only on success.
bool ParseDay(const std::string& text, int64_t& dayMs) {
    int64_t ms = 0;
    if (text.size() != 10 || !ParseIsoUtcMs(text + "T00:00:00", ms))
        return false;
    dayMs = ms;
    return true;
}

} // namespace

// The raw string literal has static storage, so the returned pointer stays valid for the whole
// program.
const char* ReplayUsage() {
    return R"(Usage: ondrix-replay --ini SETTINGS [--from YYYY-MM-DD] [--to YYYY-MM-DD]
                     [--out DIR [--overwrite]] [--start T]
                     [--set SECTION/KEY=V1,V2,...]... [--jobs N] SOURCE...

Runs recorded readings through the monitor's pipeline and its eight triggers at full
speed, on a clock that follows the recorded time stamps, and reports the events that
the settings would have recorded.

SOURCE is a data folder of the monitor's hourly files (those named with the settings'
"Comnames", between --from and --to, all of them without dates, oldest first) or a
single file: an hourly file (kept under its own name, which gives the day), a CSV of
ISO-8601 UTC time and frequency ("2025-04-28T10:33:12.250Z,49.987"; one header line is
allowed), or the playback format (one frequency per line) stamped one sample period
apart after --start. Sources are read in the order given.

Options:
  --ini SETTINGS   the monitor's settings file (required). "Recording Off" is ignored:
                   the replay always reports events and never writes hourly files.
  --from, --to     the first and last day (inclusive) taken from a data folder
  --out DIR        write the record lines into DIR, in monthly files named as the
                   monitor names them (one folder per combination, "1", "2", ..., in a
                   sweep); files the replay writes are started afresh. DIR must not be a
                   source folder, and is refused when it already holds record files of
                   the settings' "Comnames" (a monitor's data folder, most likely; links
                   are followed). Without --out the record lines go to stdout (not in a
                   sweep).
  --overwrite      let --out replace the record files already in DIR
  --start T        ISO-8601 UTC time before the first playback-format line
  --set S/K=V,...  try each value for key K of section S (repeatable); every
                   combination runs in the same pass over the data and a table of
                   event counts per combination goes to stdout
  --jobs N         run a sweep's combinations on N threads (default: one for each
                   core); the sources are still read once, and the records, the table
                   and the summary are the same for any N
  --help           this text

Input that real recordings have never stops the replay; each kind is counted in the
summary on stderr:
  - a byte-order mark, CR LF or LF line ends, blank lines: read as usual;
  - a line that does not parse: skipped (bad line);
  - a frequency outside 20..100 Hz: skipped, as the monitor refuses it;
  - a time stamp equal to the previous one: skipped (repeated), an earlier one: skipped
    (backwards): the clock cannot go back;
  - a step of 15 s or more between time stamps (a missing hour, a dropped link): a gap;
    the next reading starts a new run as going online does, so no window spans it;
  - a source that is not a regular file (a FIFO, a device), holds more than 256 MB or
    cannot be read: reported with its reason, counted as unreadable and skipped, never
    read from.
Triggers still picked up when the data ends are listed with their pick-up time: they
record no event, as in the monitor.

Exit status: 0 when the replay ran, 1 on an error (message on stderr), 2 on a usage
mistake. A record that cannot be written (a full disk, a folder that refuses it) is an
error: the replay stops and names the file and why.
)";
}

TCommandLineResult<TReplayOptions> ParseReplayOptions(const std::vector<std::string>& args) {
    TCommandLineResult<TReplayOptions> result;
    TReplayOptions& options = result.Options;
    std::string& error = result.Error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Captures i by reference and steps it past the value, so the loop's own ++i lands on the
        // argument after the value. On the last argument it sets an error naming the option and
        // leaves i unchanged.
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        // Returns before the required checks below, so "--help" alone parses with no error even
        // without --ini or a source. Arguments after it are never looked at.
        if (arg == "--help" || arg == "-h") {
            options.Help = true;
            return result;
        } else if (arg == "--ini") {
            if (!value(options.IniPath))
                return result;
        } else if (arg == "--out") {
            if (!value(options.OutDir))
                return result;
        } else if (arg == "--overwrite") {
            options.Overwrite = true;
        } else if (arg == "--from" || arg == "--to") {
            // One branch serves both options. A repeated --from or --to replaces the day given
            // earlier, and the conditional on the assignment picks which optional gets it.
            if (!value(text))
                return result;
            int64_t day = 0;
            if (!ParseDay(text, day)) {
                error = arg + " " + text + ": expected a date YYYY-MM-DD";
                return result;
            }
            (arg == "--from" ? options.FromDayMs : options.ToDayMs) = day;
        } else if (arg == "--start") {
            if (!value(text))
                return result;
            int64_t ms = 0;
            if (!ParseIsoUtcMs(text, ms)) {
                error = "--start " + text + ": expected an ISO-8601 UTC time";
                return result;
            }
            options.StartMs = ms;
        } else if (arg == "--jobs") {
            if (!value(text))
                return result;
            // The tests run in this order so that stoi only ever sees one to four digits, far
            // inside int. For example, "+4" and "-1" fail the digit test, "0" fails the lower
            // bound and "2048" fails the upper one. Jobs stays 0 when the option is absent.
            if (text.empty() || text.size() > 4 ||
                text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) < 1 ||
                std::stoi(text) > 1024) {
                error = "--jobs " + text + ": expected a number of threads from 1 to 1024";
                return result;
            }
            options.Jobs = static_cast<unsigned>(std::stoi(text));
        } else if (arg == "--set") {
            if (!value(text))
                return result;
            // ParseSweepKey writes its own message into error when it fails, so only the empty
            // result needs handling here. Each --set adds one key, in the order given.
            std::optional<TSweepKey> key = ParseSweepKey(text, error);
            if (!key)
                return result;
            options.Sweep.push_back(std::move(*key));
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return result;
        } else {
            // Sources keep their command-line order, which is the order they are read in.
            options.Sources.push_back(arg);
        }
    }
    if (options.IniPath.empty()) {
        error = "--ini SETTINGS is required";
        return result;
    }
    if (options.Sources.empty()) {
        error = "no SOURCE given";
        return result;
    }
    // Checked only when both days are given. Equal days pass and select that single day.
    if (options.FromDayMs && options.ToDayMs && *options.FromDayMs > *options.ToDayMs) {
        error = "--from is after --to";
        return result;
    }
    // Success is an empty Error.
    return result;
}
