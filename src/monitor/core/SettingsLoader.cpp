#include "SettingsLoader.h"

#include "IniFunctions.h"
#include "SettingsRules.h"
#include "TextFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

const std::string General = "General";

// The fall-backs that keep the conversions defined: a calibration count or voltage
// factor of 0 would divide by zero in every reading.
constexpr int32_t DefaultCalibrationCounts = 150000;
constexpr float DefaultVoltageKFactor = 6.83168f;

} // namespace

TSettingsLoader::TSettingsLoader(TMonitorSettings& settings, TMonitorView& view)
    : FSettings(settings), FView(view) {}

std::string TSettingsLoader::NormaliseDataDirectory(const std::string& text) {
    if (text.empty() || text.back() == '/' || text.back() == '\\')
        return text;
    return text + "/";
}

void TSettingsLoader::Load(TTriggerStage* stage, std::string& portName, TChartAxisSettings& axes) {
    LoadGeneral();   // steps 1 .. 12
    LoadDelta();     // 13
    LoadOverUnder(); // 14
    LoadVtDfdt();    // 15
    LoadVoltage();   // 16
    // 17: the voltage axis follows "Show Voltage"; grids are the chart's own business.
    axes.ShowVoltage = FSettings.FShowVoltage;
    LoadFlags(); // 18
    if (stage)
        stage->ApplyTimerIntervals();                      // 19
    portName = ReadIniString(General, "Com port", "COM1"); // 20
    LoadFreqAxis(axes);                                    // 21
    FView.ConfigureChart(axes);
    LoadWindowBounds(); // 22
}

void TSettingsLoader::LoadGeneral() {
    TMonitorSettings& s = FSettings;
    s.FIntCyclesPerSample = ReadIntegerSetting(General, "Cycles per sample", "10");
    if (s.FIntCyclesPerSample <= 0)
        s.FIntCyclesPerSample = 10;

    FView.SetCaption(ReadIniString("Comnames", "Device Name", "Ondrix #1"));

    s.FCalibrationCounts = ReadIntegerSetting(General, "Calibration Counts", "150000");
    if (s.FCalibrationCounts == 0)
        s.FCalibrationCounts = DefaultCalibrationCounts;
    s.FVoltageKFactor = ReadFloatSetting(General, "Voltage K Factor", "6.83168");
    if (s.FVoltageKFactor == 0)
        s.FVoltageKFactor = DefaultVoltageKFactor;

    s.FDataDirectory = NormaliseDataDirectory(ReadIniString(General, "Data Directory", ""));
    if (!DirectoryExists(s.FDataDirectory))
        FView.ShowWarning("Data directory does not exist!");
    s.FLogFile = s.FDataDirectory + "Ondrixlog.txt";

    s.FTriggerWavFile = ReadIniString(General, "Trigger Wav File", "trigger.wav");

    s.FBaseFreq = ReadIntegerSetting(General, "Base Frequency", "60");
    s.FFreqResolution = static_cast<float>(static_cast<double>(s.FBaseFreq) * 1000.0 /
                                           static_cast<double>(s.FCalibrationCounts));

    s.FShortAvgCount = ReadIntegerSetting(General, "Average Reading Samples", "10");
    if (s.FShortAvgCount > 20)
        s.FShortAvgCount = 20;
    s.FPlotEvery = ReadIntegerSetting(General, "Plot Every", "1");
    s.FDisplayWindowSeconds = ReadIntegerSetting(General, "Display Window Seconds", "50");
}

void TSettingsLoader::LoadDelta() {
    const std::string section = "Delta 1";
    TMonitorSettings& s = FSettings;
    s.FDeltaTrig1Threshold = ReadFloatSetting(section, "Threshold", "0.019");
    s.FDeltaTrig1MinSlope = ReadFloatSetting(section, "Minimum slope", "0.001");
    s.FDeltaTrig1T1 = ReadIntegerSetting(section, "T1 Samples", "18");
    s.FDeltaTrig1T2 = ReadIntegerSetting(section, "T2 Samples", "51");
    s.FDeltaTrig1T3 = ReadIntegerSetting(section, "T3 Samples", "30");
    s.FDeltaTrig1Hysteresis = ReadFloatSetting(section, "Hysteresis", "0.002");
    s.FDeltaTrig1Delay = ReadIntegerSetting(section, "Delay", "3000");
}

void TSettingsLoader::LoadOverUnder() {
    const std::string section = "Over Under";
    TMonitorSettings& s = FSettings;
    s.FOverThreshold = ReadFloatSetting(section, "Over Trigger", "60.050");
    s.FUnderThreshold = ReadFloatSetting(section, "Under Trigger", "59.940");
    s.FOUTriggerDelay = ReadIntegerSetting(section, "OU Trigger Delay", "5000");
    s.FOUTriggerHysteresis = ReadFloatSetting(section, "OU Hysteresis", "0.002");
}

void TSettingsLoader::LoadVtDfdt() {
    const std::string section = "VT df/dt";
    TMonitorSettings& s = FSettings;
    s.FVtDfdtThreshold = ReadFloatSetting(section, "Slope", "0.0035");
    s.FVtDfdtTimeSamples = ReadIntegerSetting(section, "Slope Time Samples", "24");
    s.FVtDfdtTimeSeconds = static_cast<float>(s.FVtDfdtTimeSamples * s.SamplePeriodSeconds());
    s.FVtDfdtOffset = ReadIntegerSetting(section, "Displacement Time Samples", "6");
    s.FVtDfdtHysteresis = ReadFloatSetting(section, "Hysteresis", "0.0001");
    s.FVtDfdtMinDelta = ReadFloatSetting(section, "Minimum delta", "0.018");
    s.FVtDfdtT1Samples = ReadIntegerSetting(section, "Delta T1 Samples", "18");
    s.FVtDfdtT2Samples = ReadIntegerSetting(section, "Delta T2 Samples", "51");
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
    TMonitorSettings& s = FSettings;
    s.FVoltOverThreshold = ReadFloatSetting(section, "Over Trigger", "125.0");
    s.FVoltUnderThreshold = ReadFloatSetting(section, "Under Trigger", "105.0");
    s.FVoltOUDelay = ReadIntegerSetting(section, "Delay", "5000");
    s.FVoltOUHysteresis = ReadFloatSetting(section, "Hysteresis", "0.5");
    s.FVoltDeltaThreshold = ReadFloatSetting(section, "Delta Threshold", "2.0");
    s.FVoltDeltaT1 = ReadIntegerSetting(section, "Delta T1 Samples", "3");
    s.FVoltDeltaT2 = ReadIntegerSetting(section, "Delta T2 Samples", "10");
    s.FVoltDeltaT3 = ReadIntegerSetting(section, "Delta T3 Samples", "2");
    s.FVoltDeltaHysteresis = ReadFloatSetting(section, "Delta Hysteresis", "0.5");
    s.FVoltDeltaDelay = ReadIntegerSetting(section, "Delta Delay", "3000");
    s.FVoltStepThreshold = ReadFloatSetting(section, "Step Threshold", "3.0");
    s.FVoltStepHysteresis = ReadFloatSetting(section, "Step Hysteresis", "0.5");
    s.FVoltStepDelay = ReadIntegerSetting(section, "Step Delay", "3000");
    s.FShowVoltage = ReadFlagUnlessZero(section, "Show Voltage", "1");
    s.FVoltMinAxisSpan = ReadFloatSetting(section, "Min Axis Span", "20");
}

void TSettingsLoader::LoadFlags() {
    TMonitorSettings& s = FSettings;
    s.FRecordingOff = ReadFlagIfOne(General, "Recording Off", "0");
    s.FUseUTC = ReadFlagUnlessZero(General, "Use UTC", "1");
    s.FPlayTriggerSound = ReadFlagUnlessZero(General, "Play Trigger Sound", "1");
    s.FTriggerCompletedSound = ReadFlagUnlessZero(General, "Play Trigger Completed Sound", "1");
}

void TSettingsLoader::LoadFreqAxis(TChartAxisSettings& axes) {
    axes.FreqAutoScale = ReadIniString(General, "Graph AutoScale", "0") != "0";
    if (axes.FreqAutoScale)
        return;
    const double halfSpanMHz = ReadFloatSetting(General, "Graph Scale", "70");
    axes.FreqMin = FSettings.FBaseFreq - halfSpanMHz / 1000.0;
    axes.FreqMax = FSettings.FBaseFreq + halfSpanMHz / 1000.0;
}

void TSettingsLoader::LoadWindowBounds() {
    if (ReadIniString(General, "Remember Window Position", "1") != "1")
        return;
    const std::string section = "Window";
    TWindowBounds bounds;
    bounds.Top = ReadIntegerSetting(section, "Top", "0");
    bounds.Left = ReadIntegerSetting(section, "Left", "0");
    bounds.Width = ReadIntegerSetting(section, "Width", "600");
    bounds.Height = ReadIntegerSetting(section, "Height", "500");
    FView.SetWindowBounds(bounds);
}
