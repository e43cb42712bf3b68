#pragma once
// Shared set-up for the trigger tests: a view that keeps every read-out colour, status
// text and grid row it is given, a sound player that counts, the clock-driven timers on
// a manual clock, and a data directory and settings file in a fresh temporary directory.
#include "Clock.h"
#include "ClockTimers.h"
#include "DateTime.h"
#include "History.h"
#include "IniFunctions.h"
#include "MonitorPorts.h"
#include "MonitorSettings.h"
#include "TempDir.h"
#include "TriggerBank.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TTriggerView : public TNullMonitorView {
public:
    void SetStatusPanel(int panel, const std::string& text) override {
        Panels[panel] = text;
        if (panel == spTriggers)
            ++TriggerTexts;
    }
    void SetReadoutAlarm(TReadout readout, bool alarm) override { Alarm[readout] = alarm; }
    void AddTriggerRow(const std::string (&fields)[6]) override {
        std::array<std::string, 6> row;
        for (int i = 0; i < 6; ++i)
            row[i] = fields[i];
        Rows.push_back(row);
    }

    bool IsRed(TReadout readout) const {
        const auto it = Alarm.find(readout);
        return it != Alarm.end() && it->second;
    }
    std::string TriggerText() const {
        const auto it = Panels.find(spTriggers);
        return it == Panels.end() ? std::string() : it->second;
    }

    std::map<int, std::string> Panels;
    int TriggerTexts = 0;
    std::map<TReadout, bool> Alarm;
    std::vector<std::array<std::string, 6>> Rows;
};

class TCountingSound : public TSoundPlayer {
public:
    void Play(const std::string& fileName) override { Played.push_back(fileName); }
    std::vector<std::string> Played;
};

// Log lines without their time stamps.
inline std::vector<std::string> LogMessages(const std::string& path) {
    std::vector<std::string> messages;
    for (const std::string& line : ReadFileLines(path)) {
        const std::size_t dash = line.find(" - ");
        messages.push_back(dash == std::string::npos ? line : line.substr(dash + 3));
    }
    return messages;
}

// The record files of March 2025 with the default names.
inline constexpr const char* TriggerFileName = "250301,0000,0,Vavuvava,Ondrix #1,ACME,trigger.csv";
inline constexpr const char* VoltChangeFileName =
    "250301,0000,0,Vavuvava,Ondrix #1,ACME,volt_change.csv";

class TriggerFixture : public ::testing::Test {
protected:
    // 15 March 2025 14:02:11 UTC
    static TDateTime StartTime() { return EncodeDateTime({2025, 3, 15, 14, 2, 11, 0}); }

    void SetUp() override {
        SetClock(&FClock);
        SetIniFileNameOverride(FDir.File("ondrix.ini"));
        FSettings.FDataDirectory = FDir.Dir();
        FSettings.FLogFile = FDir.File("Ondrixlog.txt");
        SizeHistories(300);
        FBank = std::make_unique<TTriggerBank>(FSettings, FFreq, FVolt, FView, FSound, FTimers);
        FBank->RecordWriter().SetPause([this](unsigned ms) { FPauses.push_back(ms); });
        FBank->ResetTriggerStates(); // as at start-up
    }
    void TearDown() override {
        FBank.reset();
        SetIniFileNameOverride("");
        SetClock(nullptr);
    }

    void SizeHistories(std::size_t size, float freq = 60.0f, float volt = 120.0f) {
        FFreq.Resize(size);
        FFreq.Fill(freq);
        FVolt.Resize(size);
        FVolt.Fill(volt);
    }
    // Keeps the window and slope triggers quiet so a test sees one trigger at work.
    void OnlyLevelTriggers() {
        FSettings.FDeltaTrig1Threshold = 1e6f;
        FSettings.FVtDfdtThreshold = 1e6f;
        FSettings.FVoltDeltaThreshold = 0;
        FSettings.FVoltStepThreshold = 0;
    }
    // Time passes (timers run out between samples, as in the window's message loop).
    void Wait(int64_t ms) {
        FClock.AdvanceMs(ms);
        FTimers.Poll();
    }
    // One reading through the bank as the pipeline does it, after ms of waiting.
    TTriggerOutputs Sample(float freq, float volt = 0, int64_t ms = 167) {
        Wait(ms);
        FFreq.Push(freq);
        FVolt.Push(volt);
        const TTriggerOutputs out = FBank->CheckFrequencyTriggers(freq);
        if (volt > 0)
            FBank->CheckVoltageTriggers(volt);
        return out;
    }

    std::vector<std::string> TriggerLines() const {
        return ReadFileLines(FDir.File(TriggerFileName));
    }
    std::vector<std::string> VoltChangeLines() const {
        return ReadFileLines(FDir.File(VoltChangeFileName));
    }
    std::vector<std::string> Log() const { return LogMessages(FSettings.FLogFile); }

    TTempDir FDir;
    TManualClock FClock{StartTime()};
    TClockTimers FTimers;
    TMonitorSettings FSettings;
    THistory<float> FFreq;
    THistory<float> FVolt;
    TTriggerView FView;
    TCountingSound FSound;
    std::vector<unsigned> FPauses;
    std::unique_ptr<TTriggerBank> FBank;
};
