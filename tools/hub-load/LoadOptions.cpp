/*
 * Turns the load tool's command-line words into a TLoadOptions, reporting the first problem
 * through an error string instead of stopping. Numeric options go through a bounds-checked parser,
 * and text options take the following word as is. The caller gets the options back either way and
 * must check the error before using them.
 */
#include "LoadOptions.h"

#include <charconv>

namespace {

// Accepts only text that is entirely one decimal integer within [min, max]. Empty text, trailing
// characters such as "12x", or a value out of range return false and leave out untouched.
bool ReadInt(const std::string& text, int min, int max, int& out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

} // namespace

const char* LoadUsage() {
    return R"(Usage: ondrix-hub-load [--host H] [--port P] [--prefix P] [--sites N] [--rate R]
                       [--seconds S] [--batch] [--voltage] [--clients C]

Publishes the readings of N simulated monitors to a broker, R readings per second each,
for S seconds, as the monitors do: a retained online status with a fresh "run", then
PREFIX/siteNNNNN/reading messages with "seq" (or, with --batch, one PREFIX/siteNNNNN/readings
message per site and second). Each reading is stamped with the time it is sent, so the
delay until it is in the database can be measured. At the end it prints, per line,
"sent PREFIX/siteNNNNN COUNT FIRST_MS LAST_MS", then "total COUNT SECONDS".

Defaults: --host 127.0.0.1 --port 1883 --prefix load --sites 100 --rate 60 --seconds 60
--clients 2.
)";
}

TLoadOptions ParseLoadOptions(const std::vector<std::string>& args, std::string& error) {
    TLoadOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : "";
        // Always skips the value word, even on failure. For "--port" given last, i moves past the
        // end, and the error set here ends the loop anyway.
        const auto number = [&](int min, int max, int& out) {
            if (!hasValue || !ReadInt(value, min, max, out))
                error = arg + " needs a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max);
            ++i;
        };
        // --help only sets the flag; the remaining words are still parsed and can still produce an
        // error.
        if (arg == "--help") {
            o.Help = true;
        } else if (arg == "--host" && hasValue) {
            o.Host = value;
            ++i;
        } else if (arg == "--prefix" && hasValue) {
            o.Prefix = value;
            ++i;
        } else if (arg == "--port") {
            // "--port 0" sets the error "--port needs a whole number from 1 to 65535" and leaves
            // the default port in place.
            number(1, 65535, o.Port);
        } else if (arg == "--sites") {
            number(1, 100000, o.Sites);
        } else if (arg == "--rate") {
            number(1, 100, o.Rate);
        } else if (arg == "--seconds") {
            number(1, 86400, o.Seconds);
        } else if (arg == "--clients") {
            number(1, 64, o.Clients);
        } else if (arg == "--batch") {
            o.Batch = true;
        } else if (arg == "--voltage") {
            o.Voltage = true;
        } else {
            error = "unknown argument or missing value: " + arg;
        }
        // Stops at the first problem, so later arguments stay unread and their defaults remain.
        if (!error.empty())
            break;
    }
    return o;
}
