#include "StatsCommandLine.h"
#include "StatsPaths.h"

namespace {

bool TakeDate(const std::vector<std::string>& args, size_t& i, const std::string& option,
              TDateTime& date, std::string& error) {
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

} // namespace

bool ParseIsoDate(const std::string& text, TDateTime& date) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    int parts[3] = {0, 0, 0};
    const size_t starts[3] = {0, 5, 8};
    const size_t lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (size_t k = 0; k < lengths[p]; ++k) {
            const char c = text[starts[p] + k];
            if (c < '0' || c > '9')
                return false;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    const int year = parts[0], month = parts[1], day = parts[2];
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    date = EncodeDate(year, month, day);
    return true;
}

TStatsCommandLine ParseStatsCommandLine(const std::vector<std::string>& args) {
    TStatsCommandLine cmd;
    bool processOptionSeen = false;
    const auto takeMode = [&](TStatsRunMode mode, const std::string& option) {
        if (processOptionSeen) {
            cmd.Error =
                option + ": only one of --headless and the --process-* options may be given.";
            return false;
        }
        processOptionSeen = true;
        cmd.Mode = mode;
        return true;
    };
    for (size_t i = 0; i < args.size() && cmd.Error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            cmd.Help = true;
        } else if (a == "--ini") {
            if (i + 1 >= args.size())
                cmd.Error = "--ini needs the path of a settings file.";
            else
                cmd.IniPath = args[++i];
        } else if (a == "--headless") {
            takeMode(TStatsRunMode::Headless, a);
        } else if (a == "--process-day") {
            if (takeMode(TStatsRunMode::Day, a))
                TakeDate(args, i, a, cmd.First, cmd.Error);
            cmd.Last = cmd.First;
        } else if (a == "--process-yesterday") {
            takeMode(TStatsRunMode::Yesterday, a);
        } else if (a == "--process-range") {
            if (takeMode(TStatsRunMode::Range, a) && TakeDate(args, i, a, cmd.First, cmd.Error) &&
                TakeDate(args, i, a, cmd.Last, cmd.Error) && cmd.Last < cmd.First)
                cmd.Error = "--process-range: the end " + DateText(cmd.Last) +
                            " is before the start " + DateText(cmd.First) + ".";
        } else {
            cmd.Error = "Unknown argument \"" + a + "\".";
        }
    }
    return cmd;
}

std::string StatsUsage() {
    return "Usage: ondrix-stats [--ini PATH] [--headless]\n"
           "  or:  ondrix-stats [--ini PATH] --process-day YYYY-MM-DD\n"
           "  or:  ondrix-stats [--ini PATH] --process-yesterday\n"
           "  or:  ondrix-stats [--ini PATH] --process-range START END\n"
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
           "  --process-range START END  process every day from START to END, both included\n"
           "  --help                     show this text\n"
           "\n"
           "Messages go to standard output, errors to standard error.\n"
           "Exit status of --process-*: 0 every day processed, 1 a day had nothing to write,\n"
           "2 an error.\n";
}
