/*
 * Parses the simulator's arguments left to right into TSimOptions and builds the --help text.
 * Parsing stops at the first bad argument, with an error that names it. Options that take a value
 * consume the next argument, and a later repeat of an option overrides the earlier one. The usage
 * lists the scenarios from the same table the parser checks names against.
 */
#include "SimOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// A number of zero or more; false for anything else.
bool ParseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    // strtod sets errno only on failure, so errno is cleared first.
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // Rejects an empty text (end still at the start), trailing characters ("5s" stops at 's') and
    // negative values.
    return errno == 0 && end != text.c_str() && *end == '\0' && value >= 0;
}

} // namespace

TCommandLineResult<TSimOptions> ParseSimOptions(const std::vector<std::string>& args) {
    TCommandLineResult<TSimOptions> result;
    TSimOptions& o = result.Options;
    std::string& error = result.Error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument by advancing the loop index, so a value is never read as an
        // option.
        const auto text = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        // Both helpers leave the error set when they return false; the caller then returns at
        // once, with the options parsed so far.
        const auto number = [&](double& into) {
            std::string value;
            if (!text(value))
                return false;
            if (!ParseNumber(value, into)) {
                error = "bad value for " + a + ": " + value;
                return false;
            }
            return true;
        };
        // Fresh on each pass; only --packets and --scenario use them.
        double packets = 0;
        std::string name;
        if (a == "--help" || a == "-h") {
            o.Help = true;
            // --help ends parsing, so arguments after it are not checked.
            return result;
        } else if (a == "--link") {
            if (!text(o.Link))
                return result;
        } else if (a == "--rate") {
            if (!number(o.Rate))
                return result;
            // number() has already rejected negatives; this also rejects 0 and anything above 100.
            if (o.Rate <= 0 || o.Rate > 100) {
                error = "--rate must be above 0 and at most 100";
                return result;
            }
        } else if (a == "--voltage") {
            o.Voltage = true;
        } else if (a == "--scenario") {
            if (!text(name))
                return result;
            const auto scenario = ParseScenario(name);
            if (!scenario) {
                error = "unknown scenario: " + name;
                return result;
            }
            o.Scenario = *scenario;
        } else if (a == "--duration") {
            if (!number(o.Duration))
                return result;
        } else if (a == "--packets") {
            if (!number(packets))
                return result;
            // Fractions are dropped: "2.9" gives 2 packets.
            o.Packets = static_cast<long long>(packets);
        } else if (a == "--pause-after") {
            if (!number(o.PauseAfter))
                return result;
        } else if (a == "--pause-for") {
            if (!number(o.PauseFor))
                return result;
        } else if (a == "--start-paused") {
            o.StartPaused = true;
        } else {
            error = "unknown option: " + a;
            return result;
        }
    }
    return result;
}

std::string SimUsage() {
    std::string usage = "Usage: ondrix-sim [options]\n"
                        "Simulates the grid recorder on a pseudo-terminal and prints its path.\n\n"
                        "  --link PATH        also make the symbolic link PATH point to the "
                        "terminal\n"
                        "  --rate N           packets per second (default 6)\n"
                        "  --voltage          send a raw voltage value with every packet\n"
                        "  --scenario NAME    what the grid does (default noise), one of:\n";
    for (const TScenarioInfo& info : Scenarios()) {
        char line[256];
        // %-7s pads each name to seven columns so the descriptions line up.
        std::snprintf(line, sizeof line, "                       %-7s %s\n", info.Name,
                      info.Description);
        usage += line;
    }
    usage += "  --duration S       stop after S seconds (default: run until stopped)\n"
             "  --packets N        send N packets, then keep the line open and quiet\n"
             "  --pause-after S    fall silent after S seconds of sending ...\n"
             "  --pause-for S      ... for S seconds, then go on\n"
             "  --start-paused     wait for SIGUSR2 before sending the first packet\n"
             "  --help             this text\n\n"
             "Signals: SIGUSR1 pauses, SIGUSR2 resumes, SIGINT/SIGTERM stop.\n"
             "At the end a summary \"sent N packets (B bad)\" goes to stdout.\n";
    return usage;
}
