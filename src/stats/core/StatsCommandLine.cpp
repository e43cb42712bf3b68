/*
 * Parses the stats program's arguments into a TStatsCommandLine and keeps one error message for
 * the first problem found. Arguments are walked from left to right, and an option that takes a
 * value consumes the next argument by advancing the shared index. At most one mode option is
 * accepted. The plot-only options are checked together after the loop, so their place among the
 * arguments does not matter. The file also checks ISO dates and gives the usage text.
 */
#include "StatsCommandLine.h"
#include "StatsPaths.h"

namespace {

// Consumes the next argument as the option's date and moves i past it. On failure the error is set
// and date is left as it was.
bool TakeDate(const std::vector<std::string>& args, size_t& i, const std::string& option,
              TDateTime& date, std::string& error) {
    // With no argument after the option, nothing is consumed.
    if (i + 1 >= args.size()) {
        error = option + " needs a date (YYYY-MM-DD).";
        return false;
    }
    const std::string& text = args[++i];
    if (!ParseIsoDate(text, date)) {
        error = option + ": \"" + text + "\" is not a date of the form YYYY-MM-DD.";
        return false;
    }
    return true;
}

// The same as TakeDate, for a value taken as it is, without a check.
bool TakeText(const std::vector<std::string>& args, size_t& i, const std::string& option,
              const std::string& what, std::string& text, std::string& error) {
    if (i + 1 >= args.size()) {
        error = option + " needs " + what + ".";
        return false;
    }
    text = args[++i];
    return true;
}

// A whole positive number up to max.
bool ParseCount(const std::string& text, int max, int& value) {
    // Nine digits at most keeps value * 10 within int, since 999 999 999 fits. Signs and spaces
    // fail in the loop.
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    // "0" and "0000" fail here. For example, "1200" with max 10000 gives 1200.
    return value >= 1 && value <= max;
}

// The options that only go with --plot, checked once all arguments are read.
void CheckPlot(const TStatsCommandLine& cmd, bool plotOptionSeen, std::string& error) {
    // The plot-only options without --plot are an error. Without them, nothing more is checked.
    if (cmd.Mode != TStatsRunMode::Plot) {
        if (plotOptionSeen)
            error = "--day, --range, --out and --size go with --plot only.";
        return;
    }
    // These are checked in order, so only the first failure is reported. The --day check compares
    // PlotDay's first four characters with the year: year 2024 with --day 2023-12-31 fails.
    if (cmd.PlotOut.empty())
        error = "--plot needs --out FILE.png or --out FILE.svg.";
    else if (!cmd.PlotOut.ends_with(".png") && !cmd.PlotOut.ends_with(".svg"))
        error = "--out: \"" + cmd.PlotOut + "\" must end in .png or .svg.";
    else if (!cmd.PlotDay.empty() && cmd.PlotDay.substr(0, 4) != std::to_string(cmd.PlotYear))
        error = "--day: " + cmd.PlotDay + " is not a day of " + std::to_string(cmd.PlotYear) + ".";
}

} // namespace

// Accepts exactly ten characters "YYYY-MM-DD" of digits forming a real calendar day. "2023-02-29"
// fails, since that February has 28 days, and "2024-02-29" passes.
bool ParseIsoDate(const std::string& text, TDateTime& date) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    int parts[3] = {0, 0, 0};
    const size_t starts[3] = {0, 5, 8};
    const size_t lengths[3] = {4, 2, 2};
    // Each part is built digit by digit from its fixed start and length. Any non-digit rejects the
    // whole text.
    for (int p = 0; p < 3; ++p)
        for (size_t k = 0; k < lengths[p]; ++k) {
            const char c = text[starts[p] + k];
            if (c < '0' || c > '9')
                return false;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    const int year = parts[0], month = parts[1], day = parts[2];
    // Year 0000, month 00 or 13, and day 00 are all refused, as is a day past the month's end.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    date = EncodeDate(year, month, day);
    return true;
}

TCommandLineResult<TStatsCommandLine> ParseStatsCommandLine(const std::vector<std::string>& args) {
    TCommandLineResult<TStatsCommandLine> result;
    TStatsCommandLine& cmd = result.Options;
    std::string& error = result.Error;
    bool processOptionSeen = false;
    bool plotOptionSeen = false;
    // Records the mode. A second mode option sets the error and returns false, so its value is
    // never consumed.
    const auto takeMode = [&](TStatsRunMode mode, const std::string& option) {
        if (processOptionSeen) {
            error = option +
                    ": only one of --headless, --plot and the --process-* options may be given.";
            return false;
        }
        processOptionSeen = true;
        cmd.Mode = mode;
        return true;
    };
    // The loop stops at the first error, so later arguments go unchecked and the error keeps the
    // first message.
    for (size_t i = 0; i < args.size() && error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            cmd.Help = true;
        } else if (a == "--ini") {
            if (i + 1 >= args.size())
                error = "--ini needs the path of a settings file.";
            else
                cmd.IniPath = args[++i];
        } else if (a == "--headless") {
            takeMode(TStatsRunMode::Headless, a);
        } else if (a == "--process-day") {
            if (takeMode(TStatsRunMode::Day, a))
                TakeDate(args, i, a, cmd.First, error);
            // A single day is a range of one. If the date failed, the error already ends parsing.
            cmd.Last = cmd.First;
        } else if (a == "--process-yesterday") {
            takeMode(TStatsRunMode::Yesterday, a);
        } else if (a == "--process-range") {
            // The steps are chained with &&, so each runs only when the one before succeeded.
            // "--process-range 2024-03-10 2024-03-01" reads both dates, then fails on their order.
            if (takeMode(TStatsRunMode::Range, a) && TakeDate(args, i, a, cmd.First, error) &&
                TakeDate(args, i, a, cmd.Last, error) && cmd.Last < cmd.First)
                error = "--process-range: the end " + DateText(cmd.Last) + " is before the start " +
                        DateText(cmd.First) + ".";
        } else if (a == "--plot") {
            std::string year;
            // The year is checked only when both the mode and the value were taken. It must be
            // four digits from 0001 to 9999, so "24" and "20a4" give this error.
            if (takeMode(TStatsRunMode::Plot, a) &&
                TakeText(args, i, a, "a year (YYYY)", year, error) &&
                (year.size() != 4 || !ParseCount(year, 9999, cmd.PlotYear)))
                error = "--plot: \"" + year + "\" is not a year of the form YYYY.";
        } else if (a == "--day") {
            TDateTime day = 0;
            // --day, --range, --out and --size only set plotOptionSeen. They may come before or
            // after --plot, since CheckPlot runs after the loop.
            plotOptionSeen = true;
            if (TakeDate(args, i, a, day, error))
                cmd.PlotDay = DateText(day);
        } else if (a == "--range") {
            std::string range;
            plotOptionSeen = true;
            if (TakeText(args, i, a, "data or year", range, error)) {
                // Only "data" and "year" are accepted, and "data" sets PlotZoomToData.
                if (range == "data" || range == "year")
                    cmd.PlotZoomToData = range == "data";
                else
                    error = "--range: \"" + range + "\" is neither data nor year.";
            }
        } else if (a == "--out") {
            plotOptionSeen = true;
            TakeText(args, i, a, "the image file to write (.png or .svg)", cmd.PlotOut, error);
        } else if (a == "--size") {
            std::string size;
            plotOptionSeen = true;
            if (TakeText(args, i, a, "the image size as WxH", size, error)) {
                // The size is split at the first 'x'. "1600x1200" gives 1600 and 1200, while
                // "100x100" parses but is below the 200x150 minimum.
                const size_t x = size.find('x');
                if (x == std::string::npos ||
                    !ParseCount(size.substr(0, x), 10000, cmd.PlotWidth) ||
                    !ParseCount(size.substr(x + 1), 10000, cmd.PlotHeight) || cmd.PlotWidth < 200 ||
                    cmd.PlotHeight < 150)
                    error = "--size: \"" + size +
                            "\" is not a size of the form WxH from 200x150 to 10000x10000.";
            }
        } else {
            // Any other argument, including a stray value, ends parsing with this error.
            error = "Unknown argument \"" + a + "\".";
        }
    }
    // CheckPlot runs only when no earlier error was found, so its message never hides an earlier
    // one.
    if (error.empty())
        CheckPlot(cmd, plotOptionSeen, error);
    return result;
}

// The fixed usage text, giving the options, their values and the exit statuses.
std::string StatsUsage() {
    return "Usage: ondrix-stats [--ini PATH] [--headless]\n"
           "  or:  ondrix-stats [--ini PATH] --process-day YYYY-MM-DD\n"
           "  or:  ondrix-stats [--ini PATH] --process-yesterday\n"
           "  or:  ondrix-stats [--ini PATH] --process-range START END\n"
           "  or:  ondrix-stats [--ini PATH] --plot YEAR [--day D] [--range data|year]\n"
           "                    --out FILE [--size WxH]\n"
           "\n"
           "Makes the daily statistics of the monitor's hourly files. Without an option it\n"
           "opens its window, which processes yesterday (UTC) every day at the run time.\n"
           "\n"
           "  --ini PATH                 use this settings file instead of the one beside\n"
           "                             the program\n"
           "  --headless                 the daily scheduler without a window, until SIGINT\n"
           "                             or SIGTERM; only one scheduler per settings file\n"
           "  --process-day YYYY-MM-DD   process that day (UTC)\n"
           "  --process-yesterday        process yesterday by the UTC clock\n"
           "  --process-range START END  process every day from START to END, both included;\n"
           "                             its progress goes to standard error\n"
           "  --plot YEAR                draw the year's daily statistics as charts, or with\n"
           "    --day YYYY-MM-DD         that day's ROCOF and Delta histograms, into the\n"
           "    --out FILE.png|FILE.svg  image file --out (PNG or SVG by its ending);\n"
           "    --size WxH               1200x900 pixels unless --size is given; no display\n"
           "                             is needed\n"
           "    --range data|year        the year's axis from its first to its last day with\n"
           "                             statistics (data, the default) or the whole year\n"
           "  --help                     show this text\n"
           "\n"
           "Messages go to standard output, errors to standard error.\n"
           "Exit status of --process-*: 0 every day processed, 1 a day had nothing to write,\n"
           "2 an error, 130 stopped by Ctrl-C (SIGINT) once the day in progress was written\n"
           "(143 for SIGTERM).\n"
           "Exit status of --plot: 0 the image was written, 2 an error (no statistics file\n"
           "for the year, no histogram for the day, or the image cannot be written).\n";
}
