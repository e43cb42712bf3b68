#pragma once
// The eight disturbance triggers and what they share: the seven one-shot delay timers,
// the set of active frequency triggers with its status text and sound, the event grid
// rows and the record files. The pipeline runs the frequency triggers for every accepted
// reading (delta, over, under, VT ROC) and the voltage triggers for every reading that
// carries a voltage (over, under, delta, step), after the reading entered the histories.
#include "ActiveTriggers.h"
#include "DeltaTrigger.h"
#include "History.h"
#include "LevelTrigger.h"
#include "MonitorPorts.h"
#include "MonitorSettings.h"
#include "PublishFeed.h"

#include "TriggerHost.h"
#include "TriggerRecordWriter.h"
#include "TriggerStage.h"
#include "VoltChangeTrigger.h"
#include "VtRocTrigger.h"
#include <array>

#include <memory>
#include <string>

class TTriggerBank : public TTriggerStage, private TTriggerHost {
public:
    // The settings and histories are read at every sample, so they must outlive the bank;
    // settings reloaded in place take effect at the next sample (timer intervals at the
    // next ApplyTimerIntervals).
    TTriggerBank(const TMonitorSettings& settings, const THistory<float>& freq,
                 const THistory<float>& volt, TReadoutView& view, TSoundPlayer& sound,
                 TTimerFactory& timers);
    ~TTriggerBank() override;
    TTriggerBank(const TTriggerBank&) = delete;
    TTriggerBank& operator=(const TTriggerBank&) = delete;

    // --- TTriggerStage ----------------------------------------------------------------
    TTriggerOutputs CheckFrequencyTriggers(float median) override;
    void CheckVoltageTriggers(float v) override;
    // No trigger active ("No active triggers"), every tracker 0, the timers stopped, the
    // read-outs back to normal.
    void ResetTriggerStates() override;
    // Intervals of the seven timers from the settings; a running timer given a different
    // interval restarts its period.
    void ApplyTimerIntervals() override;

    // --- the triggers one by one, in the order the pipeline runs them ------------------
    // Frequency delta; returns D in Hz.
    float CheckDeltaTrigger();
    // Over- and under-frequency on the median frequency.
    void CheckOverTrigger(float Freq);
    void CheckUnderTrigger(float Freq);
    // VT ROC; returns the first slope in Hz/s.
    float CheckVtRocTrigger();
    // Over- and under-voltage on the reading's voltage.
    void CheckVoltOverTrigger(float Volts);
    void CheckVoltUnderTrigger(float Volts);
    // Voltage delta; skipped while its threshold is 0 or less.
    void CheckVoltDeltaTrigger();
    // Voltage step; skipped likewise, and while the history holds fewer than 2 entries.
    void CheckVoltStepTrigger();

    // --- shared bookkeeping ------------------------------------------------------------
    // Adds or removes the bit, rewrites status panel spTriggers and, on activation with
    // "Play Trigger Sound" on, starts the trigger sound.
    void SetTriggerActive(TTriggerBit Bit, bool Active) override;
    // One event row in the grid, unless recording is off.
    void AddTriggerGridRow(const std::string& Date, const std::string& Start,
                           const std::string& Stop, const std::string& DeltaF,
                           const std::string& Slope, const std::string& TriggerType);

    // Where record lines and active-trigger texts are handed over for publishing; none by
    // default. Not owned.
    void SetPublishFeed(TPublishFeed* feed, TPublishSlot slot = psBroker) {
        FPublishFeeds[slot] = feed;
    }

    const TActiveTriggers& ActiveTriggers() const { return FActiveTriggers; }
    // The status panel's text: the active triggers, or "No active triggers".
    std::string ActiveTriggersText() const;
    // Whether the triggers last set the read-out's alarm colour (Freq, DeltaOut, VTROCOut,
    // Volts), for views other than the window.
    bool ReadoutAlarm(TReadout readout) const { return FReadoutAlarms[static_cast<int>(readout)]; }
    TTriggerRecordWriter& RecordWriter() { return FRecordWriter; }

    // State of the single triggers, for the window's debug needs and for tests.
    const TDeltaTrigger& DeltaTrigger() const { return FDelta1; }
    const TLevelTrigger& OverTrigger() const { return FOver; }
    const TLevelTrigger& UnderTrigger() const { return FUnder; }
    const TVtRocTrigger& VtRocTrigger() const { return FDfdt1; }
    const TLevelTrigger& VoltOverTrigger() const { return FVoltOver; }
    const TLevelTrigger& VoltUnderTrigger() const { return FVoltUnder; }
    const TVoltChangeTrigger& VoltDeltaTrigger() const { return FVoltDelta; }
    const TVoltChangeTrigger& VoltStepTrigger() const { return FVoltStep; }

private:
    // TTriggerHost
    void SetReadoutAlarm(TReadout readout, bool alarm) override;
    void RecordEvent(TRecordFile file, const TTriggerFields& fields) override;
    bool AnyVoltageTriggerActive() const override;

    std::unique_ptr<TTimer> CreateDelayTimer(TTimerFactory& timers);
    // Starts the WAV file without waiting; the player stays silent when it cannot play.
    void PlayTriggerSound(const std::string& FileName);
    // The status panel's text, and the same text for publishing.
    void ShowActiveTriggers();

    const TMonitorSettings& FSettings;
    const THistory<float>& FFreqLongArray;
    const THistory<float>& FVoltLongArray;
    TReadoutView& FView;
    TSoundPlayer& FSound;
    TActiveTriggers FActiveTriggers;
    TTriggerRecordWriter FRecordWriter;
    std::array<TPublishFeed*, PublishSlotCount> FPublishFeeds{};
    std::array<bool, 6> FReadoutAlarms{}; // by TReadout

    // One-shot: each handler only stops its own timer.
    std::unique_ptr<TTimer> tmrDelta1;
    std::unique_ptr<TTimer> tmrOver1;
    std::unique_ptr<TTimer> tmrUnder1;
    std::unique_ptr<TTimer> tmrVoltOver1;
    std::unique_ptr<TTimer> tmrVoltUnder1;
    std::unique_ptr<TTimer> tmrVoltDelta1;
    std::unique_ptr<TTimer> tmrVoltStep1;

    TDeltaTrigger FDelta1;
    TLevelTrigger FOver;
    TLevelTrigger FUnder;
    TVtRocTrigger FDfdt1;
    TLevelTrigger FVoltOver;
    TLevelTrigger FVoltUnder;
    TVoltChangeTrigger FVoltDelta;
    TVoltChangeTrigger FVoltStep;
};
