#pragma once
// What the settings dialog decides without a widget: the sample-to-seconds read-outs, the
// display-window preset texts and the checks that must pass before anything is written.
// The keys it edits, their order and how it shows them are the key table's (SettingsKeys.h).
#include "FormatSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Cycles per sample as the read-outs use it: as the monitor uses it when the text is no
// integer or is 0 or less.
int32_t DialogCyclesPerSample(const std::string& text);

// The read-out of a sample box: its samples in seconds at cycles/60 s a sample, "0.##"
// in the user's format, followed by " s" (18 samples at 10 cycles give "3 s"). Nothing
// for an empty box, whose read-out keeps what it shows; a box holding no integer counts 0.
std::optional<std::string> SamplesAsSecondsText(const std::string& samples, int32_t cycles,
                                                const TFormatSettings& fs);

// The preset matching a seconds box: its text trimmed, followed by " s" ("300" -> "300 s").
std::string DisplayWindowPresetText(const std::string& seconds);
// The seconds of a preset: its unit letter removed and blanks trimmed ("120 s" -> "120").
std::string PresetSeconds(const std::string& preset);

// Where a file picker opens: the folder of the file a box names, else the fallback folder;
// a folder counts only when it exists. Empty when neither does.
std::string PickerStartFolder(const std::string& currentFile, const std::string& fallbackFolder,
                              const std::function<bool(const std::string&)>& directoryExists);

// The boxes the confirmation checks.
struct TDialogEntries {
    std::string DataDirectory;
    std::string DeltaT1, DeltaT2, DeltaT3;
    std::string ShortAvg;
    std::string DisplayWindowSec;
};

struct TDialogCheck {
    std::string DataDirectory;      // the box's text with the separator appended
    std::string Message;            // the first refusal; empty when every check passed
    int32_t DisplayWindowSeconds{}; // what "Display Window Seconds" is written as
};

// The four checks in order, stopping at the first refusal: the data directory (the
// native separator appended first, whatever follows) must exist; the delta trigger's
// T1 + T2 + T3 at most 200 samples; at most 20 samples for the median; a display window
// of 10 to 3600 s (an empty or non-numeric box counts as 50).
TDialogCheck CheckDialogEntries(const TDialogEntries& entries,
                                const std::function<bool(const std::string&)>& directoryExists);

// The boxes of the MQTT page that publishing cannot start without.
struct TMqttEntries {
    bool Enabled = false;
    std::string Host, Port, TopicPrefix, ReadingsEvery, KeepAlive;
    std::string ReadingsBatchSeconds = "0", BackfillRate = "2000";
};

// Checked only while publishing is enabled (the page's boxes cannot be edited otherwise),
// in order, the first refusal returned; empty when every check passed: a host, a port of
// 1 to 65535, a prefix that can name topics, "Readings Every" of 1 or more, "Keep Alive"
// of 5 to 65535 seconds, "Readings Batch Seconds" of 0 to 60, "Backfill Rate" of 1 or more.
std::string CheckMqttEntries(const TMqttEntries& entries);
