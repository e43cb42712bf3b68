#include "SettingsDialogRules.h"

#include "MqttSettings.h"
#include "NumberFormat.h"
#include "SettingsLoader.h"

namespace {

using K = TDialogKeyKind;

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The confirmation's integer reading: the whole text as an integer, or the fall-back.
int64_t EntryInteger(const std::string& text, int32_t fallback) {
    return StrToIntDef(text, fallback);
}

} // namespace

const std::vector<TDialogKey>& SettingsDialogKeys() {
    static const std::vector<TDialogKey> keys = {
        {"General", "Calibration Counts", "150000", K::Text},
        {"General", "Com port", "COM1", K::Text},
        {"General", "Data Directory", "", K::Text},
        {"General", "Base Frequency", "60", K::Text},
        {"General", "Average Reading Samples", "10", K::Text},
        {"General", "Graph Scale", "60", K::Text}, // the monitor itself falls back to 70
        {"General", "Cycles per sample", "10", K::Text},
        {"General", "Voltage K Factor", "6.83168", K::Text},
        {"General", "Trigger Wav File", "trigger.wav", K::Text},
        {"General", "Display Window Seconds", "50", K::DisplayWindow},
        {"General", "Graph AutoScale", "0", K::CheckedIfOne},
        {"General", "Recording Off", "0", K::CheckedIfOne},
        {"General", "Use UTC", "1", K::CheckedUnlessZero},
        {"General", "Go Online at Startup", "0", K::CheckedIfOne},
        {"General", "Play Trigger Sound", "1", K::CheckedUnlessZero},
        {"General", "Play Trigger Completed Sound", "1", K::CheckedUnlessZero},
        {"General", "Remember Window Position", "1", K::CheckedUnlessZero},
        {"Delta 1", "Threshold", "0.019", K::Text},
        {"Delta 1", "Minimum slope", "0.001", K::Text},
        {"Delta 1", "T1 Samples", "18", K::Text},
        {"Delta 1", "T2 Samples", "51", K::Text},
        {"Delta 1", "T3 Samples", "30", K::Text},
        {"Delta 1", "Hysteresis", "0.002", K::Text},
        {"Delta 1", "Delay", "3000", K::Text},
        {"Over Under", "Over Trigger", "60.050", K::Text},
        {"Over Under", "Under Trigger", "59.940", K::Text},
        {"Over Under", "OU Trigger Delay", "5000", K::Text},
        {"Over Under", "OU Hysteresis", "0.002", K::Text},
        {"VT df/dt", "Slope", "0.0035", K::Text},
        {"VT df/dt", "Slope Time Samples", "24", K::Text},
        {"VT df/dt", "Displacement Time Samples", "6", K::Text},
        {"VT df/dt", "Hysteresis", "0.0001", K::Text},
        {"VT df/dt", "Minimum delta", "0.018", K::Text},
        {"VT df/dt", "Delta T1 Samples", "18", K::Text},
        {"VT df/dt", "Delta T2 Samples", "51", K::Text},
        {"Voltage", "Over Trigger", "125.0", K::Text},
        {"Voltage", "Under Trigger", "105.0", K::Text},
        {"Voltage", "Delay", "5000", K::Text},
        {"Voltage", "Hysteresis", "0.5", K::Text},
        {"Voltage", "Delta Threshold", "2.0", K::Text},
        {"Voltage", "Delta T1 Samples", "3", K::Text},
        {"Voltage", "Delta T2 Samples", "10", K::Text},
        {"Voltage", "Delta T3 Samples", "2", K::Text},
        {"Voltage", "Delta Hysteresis", "0.5", K::Text},
        {"Voltage", "Delta Delay", "3000", K::Text},
        {"Voltage", "Step Threshold", "3.0", K::Text},
        {"Voltage", "Step Hysteresis", "0.5", K::Text},
        {"Voltage", "Step Delay", "3000", K::Text},
        {"Voltage", "Show Voltage", "1", K::CheckedUnlessZero},
        {"Voltage", "Min Axis Span", "20", K::Text},
        {"Comnames", "Device Name", "Ondrix #1", K::Text},
        {"Comnames", "Location", "Vavuvava", K::Text},
        {"Comnames", "Company", "ACME", K::Text},
        {"MQTT", "Enabled", "0", K::CheckedIfOne},
        {"MQTT", "Host", "localhost", K::Text},
        {"MQTT", "Port", "1883", K::Text},
        {"MQTT", "Topic Prefix", nullptr, K::Text},
        {"MQTT", "Client ID", "", K::Text},
        {"MQTT", "Username", "", K::Text},
        {"MQTT", "Password File", "", K::Text},
        {"MQTT", "Use TLS", "0", K::CheckedIfOne},
        {"MQTT", "CA File", "", K::Text},
        {"MQTT", "Readings Every", "1", K::Text},
        {"MQTT", "Home Assistant Discovery", "0", K::CheckedIfOne},
    };
    return keys;
}

std::string DialogKeyDefault(const TDialogKey& key, const std::string& deviceName) {
    return key.Default ? key.Default : DefaultTopicPrefix(deviceName);
}

int32_t DialogCyclesPerSample(const std::string& text) {
    const int32_t cycles = StrToIntDef(text, 10);
    return cycles <= 0 ? 10 : cycles;
}

std::optional<std::string> SamplesAsSecondsText(const std::string& samples, int32_t cycles,
                                                const TFormatSettings& fs) {
    if (samples.empty())
        return std::nullopt;
    const double secondsPerSample = cycles / 60.0;
    const double seconds = secondsPerSample * StrToIntDef(samples, 0);
    return FormatFloat("0.##", seconds, fs) + " s";
}

std::string DisplayWindowPresetText(const std::string& seconds) {
    return Trim(seconds) + " s";
}

std::string PresetSeconds(const std::string& preset) {
    std::string text = preset;
    if (const std::size_t unit = text.rfind('s'); unit != std::string::npos)
        text.erase(unit, 1);
    return Trim(text);
}

TDialogCheck CheckDialogEntries(const TDialogEntries& entries,
                                const std::function<bool(const std::string&)>& directoryExists) {
    TDialogCheck check;
    check.DataDirectory = TSettingsLoader::NormaliseDataDirectory(entries.DataDirectory);
    if (!directoryExists(check.DataDirectory)) {
        check.Message = "Data directory does not exist!";
        return check;
    }
    // Summed wide, so absurd entries cannot overflow past the limit.
    const int64_t deltaSamples = EntryInteger(entries.DeltaT1, 0) +
                                 EntryInteger(entries.DeltaT2, 0) +
                                 EntryInteger(entries.DeltaT3, 0);
    if (deltaSamples > 200) {
        check.Message = "T1 + T2 + T3 cannot exceed 200 samples.";
        return check;
    }
    if (EntryInteger(entries.ShortAvg, 0) > 20) {
        check.Message = "Median samples must be 20 or less.";
        return check;
    }
    const int64_t seconds = EntryInteger(entries.DisplayWindowSec, 50);
    if (seconds < 10 || seconds > 3600) {
        check.Message = "Display window must be between 10 and 3600 seconds.";
        return check;
    }
    check.DisplayWindowSeconds = static_cast<int32_t>(seconds);
    return check;
}

std::string CheckMqttEntries(const TMqttEntries& entries) {
    if (!entries.Enabled)
        return "";
    if (Trim(entries.Host).empty())
        return "MQTT: enter the broker's host name or address, or switch publishing off.";
    const int64_t port = EntryInteger(entries.Port, 0);
    if (port < 1 || port > 65535)
        return "MQTT port must be between 1 and 65535.";
    if (const std::string problem =
            TopicPrefixProblem(TopicPrefixWithoutSlashes(entries.TopicPrefix));
        !problem.empty())
        return "MQTT: " + problem + ".";
    if (EntryInteger(entries.ReadingsEvery, 0) < 1)
        return "MQTT \"Readings Every\" must be 1 or more.";
    return "";
}
