#include "SettingsLoader.h"

#include "ComNames.h"
#include "FileNamePart.h"
#include "IniFunctions.h"
#include "SettingsRules.h"
#include "TextFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

const std::string General = "General";

const TMonitorSettings& Defaults() {
    static const TMonitorSettings defaults;
    return defaults;
}

using S = TMonitorSettings;

} // namespace

TSettingsLoader::TSettingsLoader(TMonitorSettings& settings, TWindowView& view)
    : FSettings(settings), FView(view) {}

std::string TSettingsLoader::NormaliseDataDirectory(const std::string& text) {
    if (text.empty() || text.back() == '/' || text.back() == '\\')
        return text;
    return text + "/";
}

void TSettingsLoader::Read(int32_t S::*field, const std::string& section, const char* key) {
    FSettings.*field = IntegerSetting(FIni, section, key, Defaults().*field);
}

void TSettingsLoader::Read(float S::*field, const std::string& section, const char* key) {
    FSettings.*field = FloatSetting(FIni, section, key, Defaults().*field);
}

void TSettingsLoader::ReadFlagUnlessZero(bool S::*field, const std::string& section,
                                         const char* key) {
    FSettings.*field = FlagUnlessZero(FIni, section, key, Defaults().*field);
}

void TSettingsLoader::ReadFlagIfOne(bool S::*field, const std::string& section, const char* key) {
    FSettings.*field = FlagIfOne(FIni, section, key, Defaults().*field);
}

void TSettingsLoader::Read(std::string S::*field, const std::string& section, const char* key) {
    FSettings.*field = FIni.Get(section, key).value_or(Defaults().*field);
}

void TSettingsLoader::Load(TTriggerStage* stage, std::string& portName, TChartAxisSettings& axes) {
    FIni = LoadIniFile(GetIniFileName());
    LoadGeneral();   // steps 1 .. 12
    LoadDelta();     // 13
    LoadOverUnder(); // 14
    LoadVtDfdt();    // 15
    LoadVoltage();   // 16
    // 17: the voltage axis follows "Show Voltage"; grids are the chart's own business.
    axes.ShowVoltage = FSettings.FShowVoltage;
    LoadFlags(); // 18
    if (stage)
        stage->ApplyTimerIntervals();                          // 19
    portName = FIni.Get(General, "Com port").value_or("COM1"); // 20
    LoadFreqAxis(axes);                                        // 21
    FView.ConfigureChart(axes);
    LoadWindowBounds(); // 22
}

void TSettingsLoader::LoadGeneral() {
    TMonitorSettings& s = FSettings;
    Read(&S::FIntCyclesPerSample, General, "Cycles per sample");
    s.FIntCyclesPerSample = TMonitorSettings::UsableCyclesPerSample(s.FIntCyclesPerSample);

    const TComNames names = TComNames::Read(FIni);
    FView.SetCaption(names.DeviceName);
    WarnAboutControlCharacters(names);

    // A calibration count or voltage factor of 0 would divide by zero in every reading.
    Read(&S::FCalibrationCounts, General, "Calibration Counts");
    if (s.FCalibrationCounts == 0)
        s.FCalibrationCounts = Defaults().FCalibrationCounts;
    Read(&S::FVoltageKFactor, General, "Voltage K Factor");
    if (s.FVoltageKFactor == 0)
        s.FVoltageKFactor = Defaults().FVoltageKFactor;

    Read(&S::FDataDirectory, General, "Data Directory");
    s.FDataDirectory = NormaliseDataDirectory(s.FDataDirectory);
    if (!DirectoryExists(s.FDataDirectory))
        FView.ShowWarning("Data directory does not exist!");
    s.FLogFile = s.FDataDirectory + "Ondrixlog.txt";

    Read(&S::FTriggerWavFile, General, "Trigger Wav File");

    Read(&S::FBaseFreq, General, "Base Frequency");
    s.FFreqResolution = static_cast<float>(static_cast<double>(s.FBaseFreq) * 1000.0 /
                                           static_cast<double>(s.FCalibrationCounts));

    Read(&S::FShortAvgCount, General, "Average Reading Samples");
    if (s.FShortAvgCount > 20)
        s.FShortAvgCount = 20;
    Read(&S::FPlotEvery, General, "Plot Every");
    Read(&S::FDisplayWindowSeconds, General, "Display Window Seconds");
}

void TSettingsLoader::WarnAboutControlCharacters(const TComNames& names) {
    const std::pair<const char*, const std::string*> values[] = {{"Location", &names.Location},
                                                                 {"Device Name", &names.DeviceName},
                                                                 {"Company", &names.Company}};
    for (const auto& [key, value] : values)
        if (HasControlCharacters(*value))
            FView.ShowWarning(std::string("The setting \"") + key +
                              "\" in section [Comnames] holds control characters; file names "
                              "use \"_\" in their place.");
}

void TSettingsLoader::LoadDelta() {
    const std::string section = "Delta 1";
    Read(&S::FDeltaTrig1Threshold, section, "Threshold");
    Read(&S::FDeltaTrig1MinSlope, section, "Minimum slope");
    Read(&S::FDeltaTrig1T1, section, "T1 Samples");
    Read(&S::FDeltaTrig1T2, section, "T2 Samples");
    Read(&S::FDeltaTrig1T3, section, "T3 Samples");
    Read(&S::FDeltaTrig1Hysteresis, section, "Hysteresis");
    Read(&S::FDeltaTrig1Delay, section, "Delay");
}

void TSettingsLoader::LoadOverUnder() {
    const std::string section = "Over Under";
    Read(&S::FOverThreshold, section, "Over Trigger");
    Read(&S::FUnderThreshold, section, "Under Trigger");
    Read(&S::FOUTriggerDelay, section, "OU Trigger Delay");
    Read(&S::FOUTriggerHysteresis, section, "OU Hysteresis");
}

void TSettingsLoader::LoadVtDfdt() {
    const std::string section = "VT df/dt";
    TMonitorSettings& s = FSettings;
    Read(&S::FVtDfdtThreshold, section, "Slope");
    Read(&S::FVtDfdtTimeSamples, section, "Slope Time Samples");
    s.FVtDfdtTimeSeconds = static_cast<float>(s.FVtDfdtTimeSamples * s.SamplePeriodSeconds());
    Read(&S::FVtDfdtOffset, section, "Displacement Time Samples");
    Read(&S::FVtDfdtHysteresis, section, "Hysteresis");
    Read(&S::FVtDfdtMinDelta, section, "Minimum delta");
    Read(&S::FVtDfdtT1Samples, section, "Delta T1 Samples");
    Read(&S::FVtDfdtT2Samples, section, "Delta T2 Samples");
    // Summed wide: absurd values in a hand-edited file must not overflow; the trigger keeps
    // its points inside the history anyway.
    const auto point = [](int64_t sum) {
        return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    };
    const int64_t time = s.FVtDfdtTimeSamples, offset = s.FVtDfdtOffset, t1 = s.FVtDfdtT1Samples;
    s.FVtDfdtPoint1 = point(time + offset + t1 + 1);
    s.FVtDfdtPoint2 = point(time + t1 + 1);
    s.FVtDfdtPoint3 = point(offset + t1 + 1);
    s.FVtDfdtPoint4 = point(t1 + 1);
}

void TSettingsLoader::LoadVoltage() {
    const std::string section = "Voltage";
    Read(&S::FVoltOverThreshold, section, "Over Trigger");
    Read(&S::FVoltUnderThreshold, section, "Under Trigger");
    Read(&S::FVoltOUDelay, section, "Delay");
    Read(&S::FVoltOUHysteresis, section, "Hysteresis");
    Read(&S::FVoltDeltaThreshold, section, "Delta Threshold");
    Read(&S::FVoltDeltaT1, section, "Delta T1 Samples");
    Read(&S::FVoltDeltaT2, section, "Delta T2 Samples");
    Read(&S::FVoltDeltaT3, section, "Delta T3 Samples");
    Read(&S::FVoltDeltaHysteresis, section, "Delta Hysteresis");
    Read(&S::FVoltDeltaDelay, section, "Delta Delay");
    Read(&S::FVoltStepThreshold, section, "Step Threshold");
    Read(&S::FVoltStepHysteresis, section, "Step Hysteresis");
    Read(&S::FVoltStepDelay, section, "Step Delay");
    ReadFlagUnlessZero(&S::FShowVoltage, section, "Show Voltage");
    Read(&S::FVoltMinAxisSpan, section, "Min Axis Span");
}

void TSettingsLoader::LoadFlags() {
    ReadFlagIfOne(&S::FRecordingOff, General, "Recording Off");
    ReadFlagUnlessZero(&S::FUseUTC, General, "Use UTC");
    ReadFlagUnlessZero(&S::FPlayTriggerSound, General, "Play Trigger Sound");
    ReadFlagUnlessZero(&S::FTriggerCompletedSound, General, "Play Trigger Completed Sound");
}

void TSettingsLoader::LoadFreqAxis(TChartAxisSettings& axes) {
    axes.FreqAutoScale = FIni.Get(General, "Graph AutoScale").value_or("0") != "0";
    if (axes.FreqAutoScale)
        return;
    const double halfSpanMHz = FloatSetting(FIni, General, "Graph Scale", 70);
    axes.FreqMin = FSettings.FBaseFreq - halfSpanMHz / 1000.0;
    axes.FreqMax = FSettings.FBaseFreq + halfSpanMHz / 1000.0;
}

void TSettingsLoader::LoadWindowBounds() {
    if (FIni.Get(General, "Remember Window Position").value_or("1") != "1")
        return;
    const std::string section = "Window";
    TWindowBounds bounds;
    bounds.Top = IntegerSetting(FIni, section, "Top", bounds.Top);
    bounds.Left = IntegerSetting(FIni, section, "Left", bounds.Left);
    bounds.Width = IntegerSetting(FIni, section, "Width", bounds.Width);
    bounds.Height = IntegerSetting(FIni, section, "Height", bounds.Height);
    FView.SetWindowBounds(bounds);
}
