/*
 * Validates and stores the settings dialog's seven texts. FirstSettingsProblem runs its checks in
 * a fixed order and stops at the first failure, so the dialog can point at one box.
 * ReadStatsSettingsTexts fills the boxes, and WriteStatsSettingsTexts writes them back unchanged
 * in one batch.
 */
#include "StatsSettingsRules.h"
#include "FormatSettings.h"
#include "HistogramSettings.h"
#include "IniFunctions.h"
#include "NumberFormat.h"
#include "RunTime.h"
#include "StatsPaths.h"
#include "TextTrim.h"
#include <cstdint>

namespace {

// Parsed with the machine format, as the day processing reads it. Zero, negative values and text
// that does not parse all fail.
bool PositiveNumber(const std::string& text) {
    double value = 0;
    return TryStrToFloat(text, value, MachineFormat()) && value > 0;
}

bool BinsInRange(const std::string& text) {
    int32_t bins = 0;
    return TryStrToInt(text, bins) && bins >= 2 && bins <= 200;
}

} // namespace

TStatsSettingsProblem FirstSettingsProblem(const TStatsSettingsTexts& t) {
    using F = TStatsSettingsField;
    TRunTime runTime;
    // Trimming first means a value made only of blanks or control characters counts as empty.
    if (TrimBlanksAndControls(t.DataDir).empty())
        return {F::DataDir, "Data directory cannot be empty."};
    if (TrimBlanksAndControls(t.StatsDir).empty())
        return {F::StatsDir, "Stats output directory cannot be empty."};
    if (TrimBlanksAndControls(t.LogSuffix).empty())
        return {F::LogSuffix, "Log filename suffix cannot be empty."};
    // runTime is filled only to test the text; its value is not used here.
    if (!ParseRunTime(t.RunTime, runTime))
        return {F::RunTime, "Run time must be in HH:MM format (e.g. 00:05)."};
    if (!BinsInRange(t.Bins))
        return {F::Bins, "Bins must be a number between 2 and 200."};
    if (!PositiveNumber(t.RocofThreshold))
        return {F::RocofThreshold, "ROCOF threshold must be a positive number (e.g. 0.001)."};
    if (!PositiveNumber(t.DeltaThreshold))
        return {F::DeltaThreshold, "Delta threshold must be a positive number (e.g. 0.010)."};
    return {};
}

TStatsSettingsTexts ReadStatsSettingsTexts() {
    TStatsSettingsTexts t;
    // The directories are read raw, not through GetDataDir or GetStatsDir. The box therefore shows
    // the text without the appended separator, and saving it does not add one.
    t.DataDir = ReadIniString("Files", "csv directory", "");
    t.StatsDir = ReadIniString("Stats", "stats directory", "");
    t.LogSuffix = GetLogSuffix();
    t.RunTime = StoredRunTimeText();
    t.Bins = StoredBinsText();
    t.RocofThreshold = StoredRocofThresholdText();
    t.DeltaThreshold = StoredDeltaThresholdText();
    return t;
}

void WriteStatsSettingsTexts(const TStatsSettingsTexts& t) {
    // Sections and keys here must match those the readers use, or a saved value would not be read
    // back.
    WriteIniStrings({{"Files", "csv directory", t.DataDir},
                     {"Stats", "stats directory", t.StatsDir},
                     {"Files", "log filename suffix", t.LogSuffix},
                     {"Stats", "run time", t.RunTime},
                     {"Histogram", "Bins", t.Bins},
                     {"Histogram", "ROCOF Threshold", t.RocofThreshold},
                     {"Histogram", "Delta Threshold", t.DeltaThreshold}});
}
