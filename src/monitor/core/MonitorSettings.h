#pragma once
// The monitor's working copy of its settings. Filled by LoadSettings; read by the pipeline,
// the triggers and the recording. The defaults of the keyed fields are those of the key
// table (SettingsKeys.h); the derived fields follow from them.
#include <cstdint>
#include <string>

struct TMonitorSettings {
    TMonitorSettings(); // every keyed field at its default, the derived ones worked out

    // General
    bool FRecordingOff{};
    bool FUseUTC{};
    int32_t FCalibrationCounts{};
    float FFreqResolution{}; // derived: mHz per count
    int32_t FBaseFreq{};
    int32_t FShortAvgCount{};
    int32_t FIntCyclesPerSample{};
    float FVoltageKFactor{};
    int32_t FDisplayWindowSeconds{};
    std::string FDataDirectory; // ends with '/' unless empty
    std::string FLogFile;       // derived
    std::string FTriggerWavFile;
    bool FPlayTriggerSound{};
    bool FTriggerCompletedSound{};
    int32_t FPlotEvery{};

    // Delta 1
    float FDeltaTrig1Threshold{};
    float FDeltaTrig1MinSlope{};
    int32_t FDeltaTrig1T1{};
    int32_t FDeltaTrig1T2{};
    int32_t FDeltaTrig1T3{};
    float FDeltaTrig1Hysteresis{};
    int32_t FDeltaTrig1Delay{};

    // Over Under
    float FOverThreshold{};
    float FUnderThreshold{};
    int32_t FOUTriggerDelay{};
    float FOUTriggerHysteresis{};

    // VT df/dt
    float FVtDfdtThreshold{};
    int32_t FVtDfdtTimeSamples{};
    float FVtDfdtTimeSeconds{}; // derived
    int32_t FVtDfdtOffset{};
    float FVtDfdtHysteresis{};
    float FVtDfdtMinDelta{};
    int32_t FVtDfdtT1Samples{};
    int32_t FVtDfdtT2Samples{};
    int32_t FVtDfdtPoint1{}; // derived history indices
    int32_t FVtDfdtPoint2{};
    int32_t FVtDfdtPoint3{};
    int32_t FVtDfdtPoint4{};

    // Voltage
    float FVoltOverThreshold{};
    float FVoltUnderThreshold{};
    int32_t FVoltOUDelay{};
    float FVoltOUHysteresis{};
    float FVoltDeltaThreshold{};
    int32_t FVoltDeltaT1{};
    int32_t FVoltDeltaT2{};
    int32_t FVoltDeltaT3{};
    float FVoltDeltaHysteresis{};
    int32_t FVoltDeltaDelay{};
    float FVoltStepThreshold{};
    float FVoltStepHysteresis{};
    int32_t FVoltStepDelay{};
    bool FShowVoltage{};
    float FVoltMinAxisSpan{};

    // The derived fields from the keyed ones: the frequency resolution, the VT ROC slope
    // time and history indices, and the log file in the data directory.
    void DeriveValues();

    // "Cycles per sample" as every clock and timer that counts in sample periods uses it:
    // the default of the key stands in for 0 or less (see the key table).
    static int32_t UsableCyclesPerSample(int32_t cycles);

    // Seconds covered by one reading: cycles per sample at a fixed 60 cycles per second.
    double SamplePeriodSeconds() const { return FIntCyclesPerSample / 60.0; }

    bool operator==(const TMonitorSettings&) const = default;
};
