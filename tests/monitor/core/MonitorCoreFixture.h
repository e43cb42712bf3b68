#pragma once
// Shared set-up for the monitor core tests: a view that records what the core shows, the
// clock-driven timers on a manual clock, and a settings file and data directory in a
// fresh temporary directory.
#include "Clock.h"
#include "ClockTimers.h"
#include "DateTime.h"
#include "FormatSettings.h"
#include "IniFunctions.h"
#include "MonitorCore.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class TRecordingView : public TMonitorView {
public:
    void SetCaption(const std::string& caption) override { Caption = caption; }
    void ShowWarning(const std::string& message) override { Warnings.push_back(message); }
    void SetStatusPanel(int panel, const std::string& text) override { Panels[panel] = text; }
    void SetReadoutText(TReadout readout, const std::string& text) override {
        Readouts[readout] = text;
    }
    void SetReadoutAlarm(TReadout, bool) override {}
    void AddTriggerRow(const std::string (&)[6]) override {}
    bool IsDebugVisible() const override { return DebugVisible; }
    void SetDebugText(const std::string& text) override {
        DebugText = text;
        ++DebugTexts;
    }
    void RedrawChart() override { ++Redraws; }
    void ConfigureChart(const TChartAxisSettings& axes) override {
        Axes = axes;
        ++ChartConfigs;
    }
    void SetWindowBounds(const TWindowBounds& bounds) override { Bounds.push_back(bounds); }
    void SetOnlineMenuCaption(const std::string&) override {}

    std::string Caption;
    std::vector<std::string> Warnings;
    std::map<int, std::string> Panels;
    std::map<TReadout, std::string> Readouts;
    bool DebugVisible = false;
    std::string DebugText;
    int DebugTexts = 0;
    int Redraws = 0;
    TChartAxisSettings Axes;
    int ChartConfigs = 0;
    std::vector<TWindowBounds> Bounds;
};

class MonitorCoreFixture : public ::testing::Test {
protected:
    // 9 March 2025 14:03:07.250 UTC
    static TDateTime StartTime() { return EncodeDateTime({2025, 3, 9, 14, 3, 7, 250}); }

    void SetUp() override {
        SetClock(&FClock);
        SetIniFileNameOverride(Ini());
        FCore = std::make_unique<TMonitorCore>(FView, FTimers);
    }
    void TearDown() override {
        FCore.reset();
        SetIniFileNameOverride("");
        SetUserFormat(TFormatSettings{});
        SetClock(nullptr);
    }

    std::string Ini() const { return FDir.File("ondrix.ini"); }
    // The settings file: its text, then the data directory pointing into the temporary
    // directory unless the text names one.
    void WriteIni(const std::string& text, bool withDataDirectory = true) {
        std::string all = text;
        if (withDataDirectory)
            all = "[General]\nData Directory=" + FDir.Dir() + "\n" + all;
        WriteWholeFile(Ini(), all);
    }
    // Settings file, LoadSettings, a first run started.
    void Load(const std::string& text = "") {
        WriteIni(text);
        FCore->LoadSettings();
        FCore->BeginRun();
    }
    std::vector<std::string> LogLines() const { return ReadFileLines(FDir.File("Ondrixlog.txt")); }
    // Text after the log's time stamp and " - ".
    static std::string Message(const std::string& logLine) {
        const std::size_t dash = logLine.find(" - ");
        return dash == std::string::npos ? logLine : logLine.substr(dash + 3);
    }

    TTempDir FDir;
    TManualClock FClock{StartTime()};
    TClockTimers FTimers;
    TRecordingView FView;
    std::unique_ptr<TMonitorCore> FCore;
};

// Stands in for the triggers: counts the calls and returns fixed D and R.
class TFakeTriggerStage : public TTriggerStage {
public:
    TTriggerOutputs CheckFrequencyTriggers(float median) override {
        ++FrequencyCalls;
        LastMedian = median;
        return Outputs;
    }
    void CheckVoltageTriggers(float v) override {
        ++VoltageCalls;
        LastVolt = v;
    }
    void ResetTriggerStates() override { ++Resets; }
    void ApplyTimerIntervals() override { ++IntervalUpdates; }

    TTriggerOutputs Outputs;
    int FrequencyCalls = 0, VoltageCalls = 0, Resets = 0, IntervalUpdates = 0;
    float LastMedian = 0, LastVolt = 0;
};
