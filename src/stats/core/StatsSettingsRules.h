#pragma once
// The seven settings that the settings dialog edits, as the texts of its boxes, and the
// checks a text must pass before anything is written.
#include <string>

struct TStatsSettingsTexts {
    std::string DataDir;        // "Files"/"csv directory"
    std::string StatsDir;       // "Stats"/"stats directory"
    std::string LogSuffix;      // "Files"/"log filename suffix"
    std::string RunTime;        // "Stats"/"run time"
    std::string Bins;           // "Histogram"/"Bins"
    std::string RocofThreshold; // "Histogram"/"ROCOF Threshold"
    std::string DeltaThreshold; // "Histogram"/"Delta Threshold"
};

// Which box a problem is in, in the order the checks run.
enum class TStatsSettingsField {
    None,
    DataDir,
    StatsDir,
    LogSuffix,
    RunTime,
    Bins,
    RocofThreshold,
    DeltaThreshold
};

struct TStatsSettingsProblem {
    TStatsSettingsField Field = TStatsSettingsField::None;
    std::string Message;
};

// The first failing check, or Field None. Directories and the suffix must hold more than
// blanks (they are not checked against the disk); the run time is "H:M" (hour 0..23,
// minute 0..59); Bins an integer 2..200; the thresholds positive numbers written with the
// '.' that the day processing reads them with.
TStatsSettingsProblem FirstSettingsProblem(const TStatsSettingsTexts& texts);

// The stored values with their defaults, and the texts written as typed, in the dialog's
// order and in one replace of the file: all seven are written or none. Writing throws
// EIniWriteError.
TStatsSettingsTexts ReadStatsSettingsTexts();
void WriteStatsSettingsTexts(const TStatsSettingsTexts& texts);
