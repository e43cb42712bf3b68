#pragma once
// The monitor's working copy of its settings, with the defaults of the settings file.
// Filled by LoadSettings; read by the pipeline, the triggers and the recording.
#include <cstdint>
#include <string>

struct TMonitorSettings {
    // General
    bool FRecordingOff = false;
    bool FUseUTC = true;
    int32_t FCalibrationCounts = 150000;
    float FFreqResolution = 0.4f; // derived: mHz per count
    int32_t FBaseFreq = 60;
    int32_t FShortAvgCount = 10;
    int32_t FIntCyclesPerSample = 10;
    float FVoltageKFactor = 6.83168f;
    int32_t FDisplayWindowSeconds = 50;
    std::string FDataDirectory;             // ends with '/' unless empty
    std::string FLogFile = "Ondrixlog.txt"; // derived
    std::string FTriggerWavFile = "trigger.wav";
    bool FPlayTriggerSound = true;
    bool FTriggerCompletedSound = true;
    int32_t FPlotEvery = 1;

    // Delta 1
    float FDeltaTrig1Threshold = 0.019f;
    float FDeltaTrig1MinSlope = 0.001f;
    int32_t FDeltaTrig1T1 = 18;
    int32_t FDeltaTrig1T2 = 51;
    int32_t FDeltaTrig1T3 = 30;
    float FDeltaTrig1Hysteresis = 0.002f;
    int32_t FDeltaTrig1Delay = 3000;

    // Over Under
    float FOverThreshold = 60.050f;
    float FUnderThreshold = 59.940f;
    int32_t FOUTriggerDelay = 5000;
    float FOUTriggerHysteresis = 0.002f;

    // VT df/dt
    float FVtDfdtThreshold = 0.0035f;
    int32_t FVtDfdtTimeSamples = 24;
    float FVtDfdtTimeSeconds = 4.0f; // derived
    int32_t FVtDfdtOffset = 6;
    float FVtDfdtHysteresis = 0.0001f;
    float FVtDfdtMinDelta = 0.018f;
    int32_t FVtDfdtT1Samples = 18;
    int32_t FVtDfdtT2Samples = 51;
    int32_t FVtDfdtPoint1 = 49; // derived history indices
    int32_t FVtDfdtPoint2 = 43;
    int32_t FVtDfdtPoint3 = 25;
    int32_t FVtDfdtPoint4 = 19;

    // Voltage
    float FVoltOverThreshold = 125.0f;
    float FVoltUnderThreshold = 105.0f;
    int32_t FVoltOUDelay = 5000;
    float FVoltOUHysteresis = 0.5f;
    float FVoltDeltaThreshold = 2.0f;
    int32_t FVoltDeltaT1 = 3;
    int32_t FVoltDeltaT2 = 10;
    int32_t FVoltDeltaT3 = 2;
    float FVoltDeltaHysteresis = 0.5f;
    int32_t FVoltDeltaDelay = 3000;
    float FVoltStepThreshold = 3.0f;
    float FVoltStepHysteresis = 0.5f;
    int32_t FVoltStepDelay = 3000;
    bool FShowVoltage = true;
    float FVoltMinAxisSpan = 20.0f;

    // "Cycles per sample" of 0 or less would stop every clock and timer that counts in
    // sample periods: 10 stands in for it.
    static int32_t UsableCyclesPerSample(int32_t cycles) { return cycles > 0 ? cycles : 10; }

    // Seconds covered by one reading: cycles per sample at a fixed 60 cycles per second.
    double SamplePeriodSeconds() const { return FIntCyclesPerSample / 60.0; }

    bool operator==(const TMonitorSettings&) const = default;
};
