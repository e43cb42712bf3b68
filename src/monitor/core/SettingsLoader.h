#pragma once
// Reads the monitor's settings file into TMonitorSettings by the key table, from one read of
// the file, and pushes the settings that belong to the window (caption, chart axes, window
// bounds) and to the trigger delay timers out in the order of LoadSettings. The history
// sizing that ends LoadSettings stays with the core, which owns the histories.
#include "IniFile.h"
#include "MonitorPorts.h"
#include "MonitorSettings.h"
#include "TriggerStage.h"

#include <string>

struct TComNames;
struct TShellSettings;

class TSettingsLoader {
public:
    TSettingsLoader(TMonitorSettings& settings, TWindowView& view);

    // Everything up to (not including) the history sizing. stage may be null.
    void Load(TTriggerStage* stage, std::string& portName, TChartAxisSettings& axes);

    // "Data Directory" as held: the native separator appended unless the text is empty or
    // already ends in '/' or '\\'.
    static std::string NormaliseDataDirectory(const std::string& text);

private:
    // File-name parts with control characters: one warning each, the names use "_".
    void WarnAboutControlCharacters(const TComNames& names);
    void LoadFreqAxis(const TShellSettings& shell, TChartAxisSettings& axes);

    TMonitorSettings& FSettings;
    TWindowView& FView;
};
