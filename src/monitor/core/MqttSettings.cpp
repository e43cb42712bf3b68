/*
 * Reads section "MQTT" into TMqttSettings and adds what a publisher needs from other sections: the
 * site names from "Comnames", and the data directory and UTC choice read through the monitor's own
 * key table. The default constructor runs the same path on an empty file, so an absent section
 * gives the defaults. The prefix helpers strip trailing slashes, build a default prefix with the
 * wildcards replaced, and explain why a prefix cannot be published to.
 */
#include "MqttSettings.h"

#include "ComNames.h"
#include "IniFunctions.h"
#include "SettingsKeys.h"

namespace {

// Takes the name by value and changes the copy in place, so "Ondrix #1" becomes "Ondrix _1".
std::string TopicSafe(std::string name) {
    for (char& c : name)
        if (c == '+' || c == '#' || c == '\0')
            c = '_';
    return name;
}

void ReadInto(TMqttSettings& s, const TIniFile& ini) {
    ReadSettingsKeys(ini, s);
    // The trailing slashes go before any topic is built: "site/" and "site//" both become "site".
    s.TopicPrefix = TopicPrefixWithoutSlashes(s.TopicPrefix);
    const TComNames names = TComNames::Read(ini);
    s.DeviceName = names.DeviceName;
    s.Location = names.Location;
    s.Company = names.Company;
    s.RecordNameSuffix = names.RecordNameSuffix();
    // A whole monitor settings object is built and read from the same ini, but only the two fields
    // below are used.
    TMonitorSettings monitor;
    ReadSettingsKeys(ini, monitor);
    s.DataDirectory = monitor.FDataDirectory;
    s.UseUTC = monitor.FUseUTC;
}

} // namespace

TMqttSettings::TMqttSettings() {
    ReadInto(*this, TIniFile());
}

TMqttSettings ReadMqttSettings() {
    return ReadMqttSettings(LoadIniFile(GetIniFileName()));
}

TMqttSettings ReadMqttSettings(const TIniFile& ini) {
    TMqttSettings s;
    ReadInto(s, ini);
    return s;
}

std::string DefaultTopicPrefix(const std::string& deviceName) {
    // TopicPrefixProblem checks for the same three characters, so a default prefix never fails
    // that check.
    return "ondrix/" + TopicSafe(deviceName);
}

std::string TopicPrefixWithoutSlashes(std::string prefix) {
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    return prefix;
}

std::string TopicPrefixProblem(const std::string& prefix) {
    if (prefix.empty())
        return "\"Topic Prefix\" is empty";
    for (const char c : prefix)
        if (c == '+' || c == '#' || c == '\0')
            return "\"Topic Prefix\" \"" + prefix +
                   "\" contains '+' or '#', which name many topics and cannot be published to";
    return "";
}
