#pragma once
// Reads the monitor's settings file into TMonitorSettings, key by key in the fixed order
// of LoadSettings, from one read of the file, and pushes the settings that belong to the window
// (caption, chart axes, window bounds) and to the trigger delay timers out as it goes. The history
// sizing that ends LoadSettings stays with the core, which owns the histories.
#include "IniFile.h"
#include "MonitorPorts.h"
#include "MonitorSettings.h"
#include "TriggerStage.h"

#include <string>

struct TComNames;

class TSettingsLoader {
public:
    TSettingsLoader(TMonitorSettings& settings, TWindowView& view);

    // Everything up to (not including) the history sizing. stage may be null.
    void Load(TTriggerStage* stage, std::string& portName, TChartAxisSettings& axes);

    // "Data Directory" as held: the native separator appended unless the text is empty or
    // already ends in '/' or '\\'.
    static std::string NormaliseDataDirectory(const std::string& text);

private:
    void LoadGeneral();
    // File-name parts with control characters: one warning each, the names use "_".
    void WarnAboutControlCharacters(const TComNames& names);
    void LoadDelta();
    void LoadOverUnder();
    void LoadVtDfdt();
    void LoadVoltage();
    void LoadFlags();
    void LoadFreqAxis(TChartAxisSettings& axes);
    void LoadWindowBounds();

    // One key into one field; a missing or unusable value gives the field's value in a
    // default TMonitorSettings, so each default is written once, beside its field.
    void Read(int32_t TMonitorSettings::*field, const std::string& section, const char* key);
    void Read(float TMonitorSettings::*field, const std::string& section, const char* key);
    void ReadFlagUnlessZero(bool TMonitorSettings::*field, const std::string& section,
                            const char* key);
    void ReadFlagIfOne(bool TMonitorSettings::*field, const std::string& section, const char* key);
    void Read(std::string TMonitorSettings::*field, const std::string& section, const char* key);

    TMonitorSettings& FSettings;
    TWindowView& FView;
    TIniFile FIni; // the settings file as Load found it
};
