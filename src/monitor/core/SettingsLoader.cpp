/*
 * Loads the settings file with a single parse and fills TMonitorSettings and a local
 * TShellSettings by the key table. It then hands caption, warnings, chart axes, delay-timer
 * intervals, the port name and the window bounds to their owners in the fixed order of the
 * numbered steps. The key table's Directory rule uses NormaliseDataDirectory.
 */
#include "SettingsLoader.h"

#include "ComNames.h"
#include "FileNamePart.h"
#include "IniFunctions.h"
#include "SettingsKeys.h"
#include "TextFile.h"

#include <algorithm>

namespace {

constexpr int32_t MaxMedianSamples = 20;

} // namespace

TSettingsLoader::TSettingsLoader(TMonitorSettings& settings, TWindowView& view)
    : FSettings(settings), FView(view) {}

std::string TSettingsLoader::NormaliseDataDirectory(const std::string& text) {
    // Appends "/" unless the text is empty or already ends in either slash, so "C:\data" becomes
    // "C:\data/" and "C:\data\" is left as it is.
    if (text.empty() || text.back() == '/' || text.back() == '\\')
        return text;
    return text + "/";
}

void TSettingsLoader::Load(TTriggerStage* stage, std::string& portName, TChartAxisSettings& axes) {
    const TIniFile ini = LoadIniFile(GetIniFileName());
    TMonitorSettings& s = FSettings;
    ReadSettingsKeys(ini, s); // steps 1, 3 .. 5, 8 .. 16, 18 by the key table
    // Caps the median count at 20 before DeriveValues, so the derived values see the capped count.
    // For example 50 becomes 20, while 20 or less passes unchanged.
    s.FShortAvgCount = std::min(s.FShortAvgCount, MaxMedianSamples);
    s.DeriveValues();
    TShellSettings shell;
    ReadSettingsKeys(ini, shell);

    const TComNames names = TComNames::Read(ini); // 2
    FView.SetCaption(names.DeviceName);
    WarnAboutControlCharacters(names);
    if (!DirectoryExists(s.FDataDirectory)) // 6
        FView.ShowWarning("Data directory does not exist!");

    // 17: the voltage axis follows "Show Voltage"; grids are the chart's own business.
    axes.ShowVoltage = s.FShowVoltage;
    // stage may be null; in that case the delay timers keep the intervals they already had.
    if (stage)
        stage->ApplyTimerIntervals(); // 19
    portName = shell.FComPort;        // 20
    LoadFreqAxis(shell, axes);        // 21
    FView.ConfigureChart(axes);
    // The Window keys are read only when the position is remembered; otherwise SetWindowBounds is
    // not called.
    if (shell.FRememberWindowPosition) { // 22
        TWindowBounds bounds;
        ReadSettingsKeys(ini, bounds);
        FView.SetWindowBounds(bounds);
    }
}

void TSettingsLoader::WarnAboutControlCharacters(const TComNames& names) {
    // The key name in each warning comes from the key table by member pointer, so it matches the
    // name in the file.
    for (std::string TComNames::*field :
         {&TComNames::Location, &TComNames::DeviceName, &TComNames::Company})
        if (HasControlCharacters(names.*field))
            FView.ShowWarning(std::string("The setting \"") + SettingsKeyOf(field).Key +
                              "\" in section [Comnames] holds control characters; file names "
                              "use \"_\" in their place.");
}

void TSettingsLoader::LoadFreqAxis(const TShellSettings& shell, TChartAxisSettings& axes) {
    axes.FreqAutoScale = shell.FGraphAutoScale;
    if (axes.FreqAutoScale)
        return;
    // With Base Frequency 60 and Graph Scale 70 mHz, the axis runs from 59.93 to 60.07. Auto scale
    // returns before this and leaves FreqMin and FreqMax untouched.
    const double halfSpanMHz = shell.FGraphScale;
    axes.FreqMin = FSettings.FBaseFreq - halfSpanMHz / 1000.0;
    axes.FreqMax = FSettings.FBaseFreq + halfSpanMHz / 1000.0;
}
