#pragma once
// The seam between the sample pipeline and the disturbance triggers. The pipeline calls
// the frequency triggers for every accepted reading and the voltage triggers for every
// reading that carries a voltage, after the reading has entered the histories.

struct TTriggerOutputs {
    float D = 0; // frequency delta, Hz
    float R = 0; // VT ROC value, Hz/s
};

class TTriggerStage {
public:
    virtual ~TTriggerStage() = default;
    // Delta, over, under and VT ROC, in that order; median is the newest history entry.
    virtual TTriggerOutputs CheckFrequencyTriggers(float median) = 0;
    // Over, under, delta and step voltage triggers, in that order; only when v > 0.
    virtual void CheckVoltageTriggers(float v) = 0;
    // Start-up: no trigger active, every tracker cleared, the delay timers stopped.
    virtual void ResetTriggerStates() = 0;
    // The delay timers take their intervals from the settings (on load and on apply).
    virtual void ApplyTimerIntervals() = 0;
};
