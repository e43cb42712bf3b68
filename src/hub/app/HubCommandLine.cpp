/*
 * Parses the hub's arguments into a mode, the settings path and the --verify arguments. It stops
 * at the first mistake with a message in Error, and also holds the usage text. Only one of
 * --init-db, --verify and --status may appear, and --help or --version end the parse where they
 * stand.
 */
#include "HubCommandLine.h"

#include <cctype>

namespace {

// Only the YYYY-MM-DD shape, month 1 to 12 and day 1 to 31 are checked, so the year is free and a
// day such as 2023-02-31 passes.
bool IsDay(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    // stoi cannot fail here, since both characters were checked to be digits.
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

} // namespace

const char* HubUsage() {
    return R"(Usage: ondrix-hub [--ini SETTINGS]
       ondrix-hub [--ini SETTINGS] --init-db
       ondrix-hub [--ini SETTINGS] --verify PREFIX DAY FOLDER
       ondrix-hub [--ini SETTINGS] --status

Collects the readings, events and status of many Ondrix monitors from an MQTT broker
into PostgreSQL. Gaps (a monitor, the broker, the hub or the database that was away)
are filled from the monitors' own hourly files through their backfill topic, so the
database ends up holding exactly the lines of those files. Events of the same kind seen
at several sites within a short window are grouped into grid-wide incidents, published
on ondrix/incidents; the hub's view of the fleet is published, retained, on
ondrix/hub/status.

Without an option the hub runs until SIGTERM or SIGINT, which end it after a last write
to the database.

Options:
  --ini SETTINGS   the settings file (default /etc/ondrix/ondrix-hub.ini): sections
                   [Broker] (Host, Port, Client ID, Username, Password File, Use TLS,
                   CA File, Keep Alive), [Database] (Connection, Password File) and
                   [Hub] (Topic Prefixes, Share Group)
  --init-db        create the database's tables, or upgrade them to this version, and
                   exit
  --verify PREFIX DAY FOLDER
                   compare the readings stored for the site PREFIX on the UTC day DAY
                   (YYYY-MM-DD) with the site's hourly files in FOLDER, print every
                   difference, and exit 0 when they are equal, 1 when they differ
  --status         print the fleet's health (sites, last seen, online, readings in the
                   last hour against those expected, open gaps, backfill) as a table
  --help           this text
  --version        the program's version

Exit status: 0 on success; 1 when --verify finds differences or the hub could not
start; 2 on a usage mistake or an error that --verify or --status met.
)";
}

TCommandLineResult<THubCommandLine> ParseHubCommandLine(const std::vector<std::string>& args) {
    TCommandLineResult<THubCommandLine> result;
    THubCommandLine& options = result.Options;
    bool modeGiven = false;
    // The first mode wins; a second one fails with an error naming the argument that repeated it.
    const auto setMode = [&](THubMode mode, const std::string& arg) {
        if (modeGiven) {
            result.Error = arg + " cannot be combined with another of --init-db, --verify, "
                                 "--status";
            return false;
        }
        modeGiven = true;
        options.Mode = mode;
        return true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Returns at once, so later arguments, even unknown ones, are not looked at; an error in
        // an earlier argument has already returned, for example "--bogus --help" fails on --bogus.
        if (arg == "--help" || arg == "-h") {
            options.Mode = THubMode::Help;
            return result;
        }
        if (arg == "--version") {
            options.Mode = THubMode::Version;
            return result;
        }
        if (arg == "--ini") {
            // A missing value, or an empty one, is a usage error rather than a fall back to the
            // default path.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                result.Error = "--ini needs the settings file's name";
                return result;
            }
            // A later --ini replaces an earlier one.
            options.IniPath = args[++i];
        } else if (arg == "--init-db") {
            if (!setMode(THubMode::InitDb, arg))
                return result;
        } else if (arg == "--status") {
            if (!setMode(THubMode::Status, arg))
                return result;
        } else if (arg == "--verify") {
            if (!setMode(THubMode::Verify, arg))
                return result;
            // Three more arguments must follow; for example {"--verify", "a", "b"} has size 3, and
            // i + 3 = 3 >= 3 gives the error.
            if (i + 3 >= args.size()) {
                result.Error = "--verify needs PREFIX DAY FOLDER";
                return result;
            }
            options.VerifyPrefix = args[i + 1];
            options.VerifyDay = args[i + 2];
            options.VerifyFolder = args[i + 3];
            i += 3;
            // MQTT wildcards are refused, because the prefix must name exactly one site.
            if (options.VerifyPrefix.empty() ||
                options.VerifyPrefix.find_first_of("+#") != std::string::npos) {
                result.Error = "--verify needs one site's prefix, without wildcards, not \"" +
                               options.VerifyPrefix + "\"";
                return result;
            }
            // Trailing slashes are dropped, so "site/a//" becomes "site/a", but a lone "/" is kept
            // so that the prefix never becomes empty.
            while (options.VerifyPrefix.size() > 1 && options.VerifyPrefix.back() == '/')
                options.VerifyPrefix.pop_back();
            if (!IsDay(options.VerifyDay)) {
                result.Error =
                    "--verify needs the day as YYYY-MM-DD, not \"" + options.VerifyDay + "\"";
                return result;
            }
        } else {
            result.Error = "unknown argument \"" + arg + "\"";
            return result;
        }
    }
    // With no arguments the mode stays Run and the default settings path stands.
    return result;
}
