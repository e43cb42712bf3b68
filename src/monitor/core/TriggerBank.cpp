/*
 * Runs the monitor's eight triggers over frequency and voltage readings, along with their seven
 * delay timers. The triggers share the settings and call back into the bank, which is passed as
 * *this, to set active bits, readout alarms and events. The bank turns those into the status
 * panel, trigger sound, record files, publish feeds and grid rows. Frequency checks run delta,
 * over, under and then df/dt, and voltage checks run over, under, delta and then step.
 * ResetTriggerStates clears everything, and ApplyTimerIntervals reapplies the delays after the
 * settings change.
 */
#include "TriggerBank.h"

#include "DeltaWindows.h"
#include "TriggerText.h"

namespace {

// Over and Under share the OU hysteresis, and the two voltage level triggers pass no trigger bit.
TLevelTriggerKind LevelKind(bool over, float TMonitorSettings::*threshold,
                            float TMonitorSettings::*hysteresis, TReadout readout,
                            std::optional<TTriggerBit> bit, const char* picture,
                            const char* typePrefix) {
    TLevelTriggerKind kind;
    kind.Over = over;
    kind.Threshold = threshold;
    kind.Hysteresis = hysteresis;
    kind.Readout = readout;
    kind.Bit = bit;
    kind.Picture = picture;
    kind.TypePrefix = typePrefix;
    return kind;
}

TVoltChangeKind VoltChangeKind(float TMonitorSettings::*threshold,
                               float TMonitorSettings::*hysteresis, const char* plus,
                               const char* minus) {
    TVoltChangeKind kind;
    kind.Threshold = threshold;
    kind.Hysteresis = hysteresis;
    kind.PlusText = plus;
    kind.MinusText = minus;
    return kind;
}

} // namespace

// Makes a one-shot delay timer that starts disabled with interval 0. The interval is set later by
// ApplyTimerIntervals.
std::unique_ptr<TTimer> TTriggerBank::CreateDelayTimer(TTimerFactory& timers) {
    // The handler needs the timer it belongs to, which exists only once created.
    auto self = std::make_shared<TTimer*>(nullptr);
    // The lambda captures the shared pointer by value, so the slot outlives this function. When
    // the timer runs out it switches itself off, and it does nothing if it fires before the slot
    // is filled.
    auto timer = timers.CreateTimer(0, [self] {
        if (*self)
            (*self)->SetEnabled(false);
    });
    timer->SetEnabled(false);
    *self = timer.get();
    return timer;
}

TTriggerBank::TTriggerBank(const TMonitorSettings& settings, const THistory<float>& freq,
                           const THistory<float>& volt, TReadoutView& view, TSoundPlayer& sound,
                           TTimerFactory& timers)
    : FSettings(settings), FFreqLongArray(freq), FVoltLongArray(volt), FView(view), FSound(sound),
      FRecordWriter(settings), tmrDelta1(CreateDelayTimer(timers)),
      tmrOver1(CreateDelayTimer(timers)), tmrUnder1(CreateDelayTimer(timers)),
      tmrVoltOver1(CreateDelayTimer(timers)), tmrVoltUnder1(CreateDelayTimer(timers)),
      tmrVoltDelta1(CreateDelayTimer(timers)), tmrVoltStep1(CreateDelayTimer(timers)),
      FDelta1(settings, freq, *tmrDelta1, *this),
      FOver(LevelKind(true, &TMonitorSettings::FOverThreshold,
                      &TMonitorSettings::FOUTriggerHysteresis, TReadout::Freq, tbOver, "0.000",
                      "Over "),
            settings, *tmrOver1, *this),
      FUnder(LevelKind(false, &TMonitorSettings::FUnderThreshold,
                       &TMonitorSettings::FOUTriggerHysteresis, TReadout::Freq, tbUnder, "0.000",
                       "Under "),
             settings, *tmrUnder1, *this),
      FDfdt1(settings, freq, *this),
      FVoltOver(LevelKind(true, &TMonitorSettings::FVoltOverThreshold,
                          &TMonitorSettings::FVoltOUHysteresis, TReadout::Volts, std::nullopt,
                          "0.0", "Volt Over "),
                settings, *tmrVoltOver1, *this),
      FVoltUnder(LevelKind(false, &TMonitorSettings::FVoltUnderThreshold,
                           &TMonitorSettings::FVoltOUHysteresis, TReadout::Volts, std::nullopt,
                           "0.0", "Volt Under "),
                 settings, *tmrVoltUnder1, *this),
      FVoltDelta(VoltChangeKind(&TMonitorSettings::FVoltDeltaThreshold,
                                &TMonitorSettings::FVoltDeltaHysteresis, "VDelta+", "VDelta-"),
                 settings, *tmrVoltDelta1, *this),
      FVoltStep(VoltChangeKind(&TMonitorSettings::FVoltStepThreshold,
                               &TMonitorSettings::FVoltStepHysteresis, "Step+", "Step-"),
                settings, *tmrVoltStep1, *this) {
    // Gives every delay timer its interval from the settings as they are at construction.
    ApplyTimerIntervals();
}

TTriggerBank::~TTriggerBank() = default;

TTriggerOutputs TTriggerBank::CheckFrequencyTriggers(float median) {
    TTriggerOutputs out;
    out.D = CheckDeltaTrigger();
    CheckOverTrigger(median);
    CheckUnderTrigger(median);
    // Only the delta and df/dt checks return values, which go into the outputs as D and R.
    out.R = CheckVtRocTrigger();
    return out;
}

void TTriggerBank::CheckVoltageTriggers(float v) {
    CheckVoltOverTrigger(v);
    CheckVoltUnderTrigger(v);
    CheckVoltDeltaTrigger();
    CheckVoltStepTrigger();
}

float TTriggerBank::CheckDeltaTrigger() {
    return FDelta1.CheckDeltaTrigger();
}
void TTriggerBank::CheckOverTrigger(float Freq) {
    FOver.Check(Freq);
}
void TTriggerBank::CheckUnderTrigger(float Freq) {
    FUnder.Check(Freq);
}
float TTriggerBank::CheckVtRocTrigger() {
    return FDfdt1.CheckVtRocTrigger();
}
void TTriggerBank::CheckVoltOverTrigger(float Volts) {
    FVoltOver.Check(Volts);
}
void TTriggerBank::CheckVoltUnderTrigger(float Volts) {
    FVoltUnder.Check(Volts);
}

void TTriggerBank::CheckVoltDeltaTrigger() {
    // A threshold of 0 or less switches the check off, and an empty history is skipped.
    if (FSettings.FVoltDeltaThreshold <= 0 || FVoltLongArray.Size() == 0)
        return;
    // The three windows are built from the T1 to T3 sample counts together with the history's
    // current size.
    const TDeltaWindows windows =
        TDeltaWindows::Clamped(FSettings.FVoltDeltaT1, FSettings.FVoltDeltaT2,
                               FSettings.FVoltDeltaT3, static_cast<int64_t>(FVoltLongArray.Size()));
    FVoltDelta.Check(windows.Difference(FVoltLongArray));
}

void TTriggerBank::CheckVoltStepTrigger() {
    // Needs at least two entries and compares the first two of the history.
    if (FSettings.FVoltStepThreshold <= 0 || FVoltLongArray.Size() < 2)
        return;
    FVoltStep.Check(SingleDifference(FVoltLongArray[0], FVoltLongArray[1]));
}

void TTriggerBank::SetTriggerActive(TTriggerBit Bit, bool Active) {
    if (Active)
        FActiveTriggers.Include(Bit);
    else
        FActiveTriggers.Exclude(Bit);
    ShowActiveTriggers();
    // Every call with Active true plays the sound when it is enabled, so callers decide when to
    // call. A call with Active false only refreshes the status.
    if (Active && FSettings.FPlayTriggerSound)
        PlayTriggerSound(FSettings.FTriggerWavFile);
}

std::string TTriggerBank::ActiveTriggersText() const {
    const std::string text = FActiveTriggers.StatusText();
    return text.empty() ? "No active triggers" : text;
}

void TTriggerBank::ShowActiveTriggers() {
    const std::string shown = ActiveTriggersText();
    FView.SetStatusPanel(spTriggers, shown);
    // Null entries in the feed list are skipped.
    for (TPublishFeed* feed : FPublishFeeds)
        if (feed)
            feed->ActiveText(shown);
}

void TTriggerBank::PlayTriggerSound(const std::string& FileName) {
    FSound.Play(FileName);
}

void TTriggerBank::AddTriggerGridRow(const std::string& Date, const std::string& Start,
                                     const std::string& Stop, const std::string& DeltaF,
                                     const std::string& Slope, const std::string& TriggerType) {
    // With Recording Off the grid gets no row.
    if (FSettings.FRecordingOff)
        return;
    const std::string fields[6] = {Date, Start, Stop, DeltaF, Slope, TriggerType};
    FView.AddTriggerRow(fields);
}

void TTriggerBank::SetReadoutAlarm(TReadout readout, bool alarm) {
    FReadoutAlarms[static_cast<int>(readout)] = alarm;
    FView.SetReadoutAlarm(readout, alarm);
}

void TTriggerBank::RecordEvent(TRecordFile file, const TTriggerFields& fields) {
    // The record writer gets the line whatever FRecordingOff says. Publish feeds and the grid
    // honour FRecordingOff. The six fields are date, start, stop, delta, slope and type.
    const std::string line = JoinTriggerFields(fields);
    if (file == TRecordFile::Trigger)
        FRecordWriter.WriteTriggerRecord(line);
    else
        FRecordWriter.WriteVoltChangeRecord(line);
    if (!FSettings.FRecordingOff)
        for (TPublishFeed* feed : FPublishFeeds)
            if (feed)
                feed->Event(fields, FSettings.FUseUTC);
    AddTriggerGridRow(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
}

bool TTriggerBank::AnyVoltageTriggerActive() const {
    return FVoltOver.Triggered() || FVoltUnder.Triggered() || FVoltDelta.Triggered() ||
           FVoltStep.Triggered();
}

void TTriggerBank::ResetTriggerStates() {
    FActiveTriggers.Clear();
    ShowActiveTriggers();
    // Disables every delay timer, so no pending delay runs out after the reset.
    for (TTimer* timer : {tmrDelta1.get(), tmrOver1.get(), tmrUnder1.get(), tmrVoltOver1.get(),
                          tmrVoltUnder1.get(), tmrVoltDelta1.get(), tmrVoltStep1.get()})
        timer->SetEnabled(false);
    FDelta1.Reset();
    FOver.Reset();
    FUnder.Reset();
    FDfdt1.Reset();
    FVoltOver.Reset();
    FVoltUnder.Reset();
    FVoltDelta.Reset();
    FVoltStep.Reset();
    // Clears the alarms of all four readouts, which also updates the view.
    for (TReadout readout :
         {TReadout::Freq, TReadout::DeltaOut, TReadout::VTROCOut, TReadout::Volts})
        SetReadoutAlarm(readout, false);
}

void TTriggerBank::ApplyTimerIntervals() {
    // Over and Under share the OU delay, and voltage over and under share the voltage OU delay.
    tmrDelta1->SetInterval(FSettings.FDeltaTrig1Delay);
    tmrOver1->SetInterval(FSettings.FOUTriggerDelay);
    tmrUnder1->SetInterval(FSettings.FOUTriggerDelay);
    tmrVoltOver1->SetInterval(FSettings.FVoltOUDelay);
    tmrVoltUnder1->SetInterval(FSettings.FVoltOUDelay);
    tmrVoltDelta1->SetInterval(FSettings.FVoltDeltaDelay);
    tmrVoltStep1->SetInterval(FSettings.FVoltStepDelay);
}
