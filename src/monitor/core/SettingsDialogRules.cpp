/*
 * Widget-free rules of the settings dialog: sample counts shown as seconds, conversions between a
 * seconds box and its preset text, the checks of the general and MQTT pages, and where a file
 * picker starts. Each check runs in a fixed order and stops at its first refusal. Box texts are
 * read through StrToIntDef with a fall-back chosen per box, so an empty or non-numeric box is
 * either refused or defaulted. Whether a folder exists is asked of a callable the caller supplies.
 */
#include "SettingsDialogRules.h"

#include "MonitorSettings.h"
#include "MqttSettings.h"
#include "NumberFormat.h"
#include "SettingsLoader.h"

#include <filesystem>

namespace {

std::string Trim(const std::string& text) {
    // Only spaces are trimmed and tabs stay; a text of spaces alone becomes empty.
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

int32_t DialogCyclesPerSample(const std::string& text) {
    // A box that is no integer reads as 0, which UsableCyclesPerSample replaces with the value the
    // monitor uses.
    return TMonitorSettings::UsableCyclesPerSample(StrToIntDef(text, 0));
}

std::optional<std::string> SamplesAsSecondsText(const std::string& samples, int32_t cycles,
                                                const TFormatSettings& fs) {
    if (samples.empty())
        return std::nullopt;
    // 18 samples at 10 cycles: 10 / 60 x 18 = 3, formatted as "3 s".
    const double secondsPerSample = cycles / 60.0;
    const double seconds = secondsPerSample * StrToIntDef(samples, 0);
    return FormatFloat("0.##", seconds, fs) + " s";
}

std::string DisplayWindowPresetText(const std::string& seconds) {
    return Trim(seconds) + " s";
}

std::string PresetSeconds(const std::string& preset) {
    std::string text = preset;
    // Only the last 's' is removed: "120 s" becomes "120 " and then "120" after trimming.
    if (const std::size_t unit = text.rfind('s'); unit != std::string::npos)
        text.erase(unit, 1);
    return Trim(text);
}

TDialogCheck CheckDialogEntries(const TDialogEntries& entries,
                                const std::function<bool(const std::string&)>& directoryExists) {
    TDialogCheck check;
    // The normalised text is what gets tested and what is returned.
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
    // Set only after every check has passed, so on a refusal it stays 0; the range check above
    // makes the cast lossless.
    check.DisplayWindowSeconds = static_cast<int32_t>(seconds);
    return check;
}

std::string CheckMqttEntries(const TMqttEntries& entries) {
    if (!entries.Enabled)
        return "";
    if (Trim(entries.Host).empty())
        return "MQTT: enter the broker's host name or address, or switch publishing off.";
    // A fall-back of 0 makes an empty or non-numeric port fail the range test.
    const int64_t port = EntryInteger(entries.Port, 0);
    if (port < 1 || port > 65535)
        return "MQTT port must be between 1 and 65535.";
    if (const std::string problem =
            TopicPrefixProblem(TopicPrefixWithoutSlashes(entries.TopicPrefix));
        !problem.empty())
        return "MQTT: " + problem + ".";
    if (EntryInteger(entries.ReadingsEvery, 0) < 1)
        return "MQTT \"Readings Every\" must be 1 or more.";
    const int64_t keepAlive = EntryInteger(entries.KeepAlive, 0);
    if (keepAlive < 5 || keepAlive > 65535)
        return "MQTT \"Keep Alive\" must be between 5 and 65535 seconds.";
    // The fall-back is -1 rather than 0 because 0 is a valid value (off), so a non-numeric box is
    // still refused.
    const int64_t batchSeconds = EntryInteger(entries.ReadingsBatchSeconds, -1);
    if (batchSeconds < 0 || batchSeconds > 60)
        return "MQTT \"Readings Batch Seconds\" must be between 0 (off) and 60.";
    if (EntryInteger(entries.BackfillRate, 0) < 1)
        return "MQTT \"Backfill Rate\" must be 1 or more readings per second.";
    return "";
}

std::string PickerStartFolder(const std::string& currentFile, const std::string& fallbackFolder,
                              const std::function<bool(const std::string&)>& directoryExists) {
    const std::string folder = std::filesystem::path(currentFile).parent_path().string();
    // A bare file name has an empty parent, so the fallback folder is tried next.
    if (!folder.empty() && directoryExists(folder))
        return folder;
    if (!fallbackFolder.empty() && directoryExists(fallbackFolder))
        return fallbackFolder;
    return {};
}
