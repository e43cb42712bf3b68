#include "MqttSettings.h"

#include "IniFunctions.h"
#include "NumberFormat.h"

namespace {

std::string TopicSafe(std::string name) {
    for (char& c : name)
        if (c == '+' || c == '#' || c == '\0')
            c = '_';
    return name;
}

} // namespace

TMqttSettings ReadMqttSettings() {
    TMqttSettings s;
    s.Enabled = ReadIniString("MQTT", "Enabled", "0") == "1";
    s.Host = ReadIniString("MQTT", "Host", s.Host);
    const int32_t port = StrToIntDef(ReadIniString("MQTT", "Port", "1883"), 1883);
    s.Port = port >= 1 && port <= 65535 ? port : 1883;
    s.DeviceName = ReadIniString("Comnames", "Device Name", "Ondrix #1");
    s.TopicPrefix = TopicPrefixWithoutSlashes(
        ReadIniString("MQTT", "Topic Prefix", DefaultTopicPrefix(s.DeviceName)));
    s.ClientId = ReadIniString("MQTT", "Client ID", "");
    s.Username = ReadIniString("MQTT", "Username", "");
    s.PasswordFile = ReadIniString("MQTT", "Password File", "");
    s.UseTLS = ReadIniString("MQTT", "Use TLS", "0") == "1";
    s.CAFile = ReadIniString("MQTT", "CA File", "");
    const int32_t every = StrToIntDef(ReadIniString("MQTT", "Readings Every", "1"), 1);
    s.ReadingsEvery = every >= 1 ? every : 1;
    // 0 would switch the keep-alive off, and with it the only way to find a frozen link.
    const int32_t keepAlive = StrToIntDef(ReadIniString("MQTT", "Keep Alive", "10"), 10);
    s.KeepAliveSeconds = keepAlive >= 5 && keepAlive <= 65535 ? keepAlive : 10;
    s.HomeAssistantDiscovery = ReadIniString("MQTT", "Home Assistant Discovery", "0") == "1";
    return s;
}

std::string DefaultTopicPrefix(const std::string& deviceName) {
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
