/*
 * Turns the monitor's argument list into TMonitorOptions, checks how the options combine, and
 * supplies the help text. ParseMonitorOptions first walks every argument, taking the following
 * argument as the value of --ini, --playback, --clock and --start. It then checks the
 * combinations: playback needs headless, a simulated clock needs playback and a start, and a start
 * needs the simulated clock. ParseIsoUtc reads the start time with two cursor helpers that move
 * one shared position through the text.
 */
#include "MonitorOptions.h"

#include <cctype>

namespace {

// Reads exactly `digits` decimal digits at pos.
bool ReadNumber(const std::string& text, std::size_t& pos, int digits, int& value) {
    // Digits build the value left to right, so "0912" gives 912. On a failure, pos stays at the
    // offending character and value is partial; every caller then gives up.
    value = 0;
    for (int i = 0; i < digits; ++i, ++pos) {
        if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos])))
            return false;
        value = value * 10 + (text[pos] - '0');
    }
    return true;
}

// Consumes exactly one character; pos is unchanged when that character is not there.
bool Expect(const std::string& text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

} // namespace

bool ParseIsoUtc(const std::string& text, TDateTime& value) {
    TDateTimeFields f;
    std::size_t pos = 0;
    if (!ReadNumber(text, pos, 4, f.Year) || !Expect(text, pos, '-') ||
        !ReadNumber(text, pos, 2, f.Month) || !Expect(text, pos, '-') ||
        !ReadNumber(text, pos, 2, f.Day))
        return false;
    // The day is checked against its own month, so "2023-02-29" is refused; years before 1900 are
    // refused too.
    if (f.Year < 1900 || f.Month < 1 || f.Month > 12 || f.Day < 1 ||
        f.Day > DaysInMonth(f.Year, f.Month))
        return false;
    // The time part is optional and may follow 'T' or a space; a bare date leaves the time fields
    // as TDateTimeFields starts them.
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        ++pos;
        if (!ReadNumber(text, pos, 2, f.Hour) || !Expect(text, pos, ':') ||
            !ReadNumber(text, pos, 2, f.Minute) || !Expect(text, pos, ':') ||
            !ReadNumber(text, pos, 2, f.Second))
            return false;
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            // Exactly three digits of milliseconds, so ".25" makes the whole text invalid.
            if (!ReadNumber(text, pos, 3, f.Millisecond))
                return false;
        }
        if (f.Hour > 23 || f.Minute > 59 || f.Second > 59)
            return false;
    }
    // A trailing 'Z' is optional. Any other leftover character, such as an offset "+01:00", fails
    // at the length check below.
    if (pos < text.size() && text[pos] == 'Z')
        ++pos;
    if (pos != text.size())
        return false;
    value = EncodeDateTime(f);
    return true;
}

TCommandLineResult<TMonitorOptions> ParseMonitorOptions(const std::vector<std::string>& args) {
    TCommandLineResult<TMonitorOptions> result;
    TMonitorOptions& options = result.Options;
    std::string& error = result.Error;
    bool haveFirst = false;
    std::string clock, start;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The lambda captures i by reference, so taking a value also skips it in the loop. "--ini"
        // as the last argument yields "--ini needs a value".
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        // Help does not stop the scan, so an unknown or dangling option after it still returns an
        // error.
        if (a == "--help" || a == "-h") {
            options.Help = true;
        } else if (a == "--headless") {
            options.Headless = true;
        } else if (a == "--ini") {
            if (!value(options.IniPath))
                return result;
        } else if (a == "--playback") {
            if (!value(options.PlaybackFile))
                return result;
        } else if (a == "--clock") {
            if (!value(clock))
                return result;
        } else if (a == "--start") {
            if (!value(start))
                return result;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            error = "unknown option " + a;
            return result;
        } else if (!haveFirst) {
            haveFirst = true;
            options.FirstArgument = a;
        } else {
            error = "unexpected argument " + a;
            return result;
        }
    }
    // With help asked for, the combination checks below are skipped and no error is set.
    if (options.Help)
        return result;
    if (!options.PlaybackFile.empty() && !options.Headless) {
        error = "--playback needs --headless (in the window, use Control, Playback...)";
        return result;
    }
    if (!clock.empty()) {
        if (clock != "simulated") {
            error = "--clock knows only \"simulated\", not " + clock;
            return result;
        }
        // "--clock simulated --playback f.txt" without --start fails here, before the start text
        // is parsed.
        if (options.PlaybackFile.empty() || start.empty()) {
            error = "--clock simulated needs --playback FILE and --start T";
            return result;
        }
        options.SimulatedClock = true;
    }
    if (!start.empty()) {
        // Reached with --start but no --clock, because SimulatedClock is set only above.
        if (!options.SimulatedClock) {
            error = "--start needs --clock simulated";
            return result;
        }
        if (!ParseIsoUtc(start, options.SimulatedStart)) {
            error = "--start wants a UTC time such as 2025-03-09T14:00:00Z, not " + start;
            return result;
        }
    }
    return result;
}

std::string MonitorUsage() {
    return "Usage: ondrix [1|d] [--ini PATH] [--headless]\n"
           "  or:  ondrix --headless --playback FILE [--clock simulated --start T] [--ini PATH]\n"
           "Watches the frequency and voltage of the power grid through the recorder on the\n"
           "serial port named in the settings (\"Com port\").\n\n"
           "  1                    go online at start\n"
           "  d                    show the Control, Playback... menu item\n"
           "  --ini PATH           use the settings file PATH instead of the one beside the\n"
           "                       program\n"
           "  --headless           no window: go online and record until SIGINT or SIGTERM;\n"
           "                       SIGHUP reloads the settings file; warnings go to stderr\n"
           "  --playback FILE      (with --headless) play a file of frequencies, one per line,\n"
           "                       through the monitor at the recorder's pace, then exit\n"
           "  --clock simulated    (with --playback) no waiting: the clock starts at --start\n"
           "                       and moves one sample period per played line\n"
           "  --start T            start of the simulated clock, UTC, e.g. 2025-03-09T14:00:00Z\n"
           "  --help               this text\n";
}
