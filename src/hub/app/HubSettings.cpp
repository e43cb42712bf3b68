/*
 * Reads and checks the hub's settings. LoadHubSettings refuses a file that is missing, cannot be
 * opened or has a line that parses as neither a section nor a key. ReadHubSettings then reads the
 * Broker, Database and Hub sections through TSectionReader, which trims each value and builds
 * every error from the key, the section and the file. Topic Prefixes are split on ';', their
 * trailing slashes are trimmed, and each is checked against the wildcard rules before the share
 * group is read.
 */
#include "HubSettings.h"

#include "HubStore.h"
#include "PgConnect.h"
#include "TextTrim.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

class TSectionReader {
public:
    // Holds a reference to the ini, which must outlive the reader.
    TSectionReader(const TIniFile& ini, std::string file, std::string section)
        : FIni(ini), FFile(std::move(file)), FSection(std::move(section)) {}

    std::string Text(const char* key, const std::string& def = "") const {
        const std::optional<std::string> value = FIni.Get(FSection, key);
        // A missing key gives def, but a key present with only blanks gives "". So Host = "  "
        // yields "" and is refused, while a missing Host becomes "localhost".
        return value ? std::string(TrimBlanks(*value)) : def;
    }

    // A missing or blank value gives def without any range check; anything else must be a whole
    // number within [min, max].
    int32_t Number(const char* key, int32_t def, int32_t min, int32_t max) const {
        const std::string text = Text(key);
        if (text.empty())
            return def;
        int32_t value = 0;
        // from_chars accepts no leading '+' or blanks, and ec is set when the value overflows
        // int32_t.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The end check refuses trailing text: for "12x" the parse stops after "12". For Port,
        // "70000" fails the max and gets "give a whole number from 1 to 65535".
        if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
            throw Bad(key, text,
                      "give a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max));
        return value;
    }

    // A missing key reads as "0", so the flag is off; "yes" or "true" are refused.
    bool Flag(const char* key) const {
        const std::string text = Text(key, "0");
        if (text != "0" && text != "1")
            throw Bad(key, text, "give 1 (on) or 0 (off)");
        return text == "1";
    }

    // Builds the error without throwing it, so callers write throw Bad(...).
    EHubSettingsError Bad(const char* key, const std::string& value, const std::string& fix) const {
        return EHubSettingsError(Where(key) + " is \"" + value + "\": " + fix + ".");
    }

    std::string Where(const char* key) const {
        return "\"" + std::string(key) + "\" in section [" + FSection + "] of " + FFile;
    }

private:
    const TIniFile& FIni;
    std::string FFile, FSection;
};

// "ondrix/+ ; lab/a//;" gives "ondrix/+" and "lab/a". Pieces left empty are dropped, so a stray or
// trailing ';' is harmless.
std::vector<std::string> SplitPrefixes(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The <= lets the piece after the last ';' be read too. For "a;" the second pass reads an
    // empty piece at index 2, and start then moves to 3, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        std::string part(TrimBlanks(std::string_view(text).substr(start, end - start)));
        // Keeps at least one character, so "/" stays "/" rather than becoming empty.
        while (part.size() > 1 && part.back() == '/')
            part.pop_back();
        if (!part.empty())
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// Empty when the prefix can stand before "/reading" in a subscription; otherwise why not.
std::string PrefixProblem(const std::string& prefix) {
    // rfind with position 0 tests only whether the prefix starts with '$'.
    if (prefix.rfind("$", 0) == 0)
        return "topics that start with '$' belong to the broker";
    if (prefix.find('#') != std::string::npos)
        return "'#' would swallow the topic names the hub tells apart; use '+' for one level";
    // Walks each level between slashes: "ondrix/+/a" passes, "ondrix/+x" is refused.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = prefix.find('/', start);
        const std::string level =
            prefix.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (level.find('+') != std::string::npos && level != "+")
            return "'+' must stand alone between slashes";
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (prefix.find('\0') != std::string::npos)
        return "a topic cannot hold a NUL character";
    return "";
}

} // namespace

THubSettings ReadHubSettings(const TIniFile& ini, const std::string& file) {
    THubSettings settings;

    const TSectionReader broker(ini, file, "Broker");
    TMqttClientSettings& b = settings.Broker;
    b.SettingsSection = "Broker";
    b.Host = broker.Text("Host", "localhost");
    if (b.Host.empty())
        throw broker.Bad("Host", "", "give the broker's host name or address");
    b.Port = broker.Number("Port", 1883, 1, 65535);
    b.ClientId = broker.Text("Client ID");
    b.Username = broker.Text("Username");
    b.PasswordFile = broker.Text("Password File");
    if (!b.PasswordFile.empty() && b.Username.empty())
        throw EHubSettingsError(broker.Where("Password File") +
                                " is set but \"Username\" is empty: the broker asks for a "
                                "password only with a user name. Set both or neither.");
    b.UseTLS = broker.Flag("Use TLS");
    b.CAFile = broker.Text("CA File");
    b.KeepAliveSeconds =
        broker.Number("Keep Alive", 10, TMqttClientSettings::MinKeepAliveSeconds, 65535);

    const TSectionReader database(ini, file, "Database");
    settings.DatabaseConnection = database.Text("Connection");
    // ConnectionInfo is called only for its check; what it returns is not kept.
    try {
        // Checked now, so a password in the file or a garbled string stops the hub at once.
        ConnectionInfo(settings.DatabaseConnection);
    } catch (const THubStoreError& e) {
        // Rethrown as a settings error because main catches only EHubSettingsError around loading;
        // a store error here would leave main uncaught.
        throw EHubSettingsError(std::string(e.what()) + " (" + database.Where("Connection") + ")");
    }
    settings.DatabasePasswordFile = database.Text("Password File");

    const TSectionReader hub(ini, file, "Hub");
    // The default applies only when the key is missing; a value of blanks or only ';' is refused
    // below.
    const std::string prefixes = hub.Text("Topic Prefixes", "ondrix/+");
    settings.TopicPrefixes = SplitPrefixes(prefixes);
    if (settings.TopicPrefixes.empty())
        throw hub.Bad("Topic Prefixes", prefixes,
                      "give the sites' topic prefixes, such as ondrix/+, separated by ';'");
    for (const std::string& prefix : settings.TopicPrefixes) {
        const std::string problem = PrefixProblem(prefix);
        // The message quotes the whole setting and names the prefix that failed and why.
        if (!problem.empty())
            throw hub.Bad("Topic Prefixes", prefixes, "in " + prefix + ", " + problem);
    }
    settings.ShareGroup = hub.Text("Share Group");
    // The group goes into "$share/GROUP/...", so a '/' would shift the filter's levels and a
    // wildcard would widen it.
    if (settings.ShareGroup.find_first_of("/+#") != std::string::npos)
        throw hub.Bad("Share Group", settings.ShareGroup,
                      "a group name cannot hold '/', '+' or '#'");
    return settings;
}

THubSettings LoadHubSettings(const std::string& file) {
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined counts as "not a
    // file".
    if (!std::filesystem::is_regular_file(file, ec))
        throw EHubSettingsError("The settings file " + file +
                                " cannot be read: it does not exist or is not a file. Give "
                                "another with --ini.");
    // A separate open, so a file that exists but cannot be read reports the reason strerror gives
    // for errno.
    if (!std::ifstream(file))
        throw EHubSettingsError("The settings file " + file + " cannot be read: " +
                                std::strerror(errno) + ". Check its owner and mode.");
    const TIniFile ini = LoadIniFile(file);
    // Any unreadable line stops the hub, and the message names the first one.
    if (const std::optional<std::size_t> line = ini.FirstUnreadableLine())
        throw EHubSettingsError("Line " + std::to_string(*line) + " of the settings file " + file +
                                " is neither a [section] nor a key=value line.");
    return ReadHubSettings(ini, file);
}
