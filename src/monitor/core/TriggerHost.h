#pragma once
// What a single trigger asks of the bank that runs it: the read-out colour, the active
// set with its status text and sound, and the recording of a finished event.
#include "ActiveTriggers.h"
#include "MonitorPorts.h"

#include <array>
#include <string>

// The six texts of one event: Date, Start, Stop, Delta f, Slope, Type.
using TTriggerFields = std::array<std::string, 6>;

// Which monthly record file an event goes to.
enum class TRecordFile { Trigger, VoltChange };

class TTriggerHost {
public:
    virtual ~TTriggerHost() = default;
    virtual void SetReadoutAlarm(TReadout readout, bool alarm) = 0;
    virtual void SetTriggerActive(TTriggerBit bit, bool active) = 0;
    // Writes the record line, then adds the grid row with the same six texts, whatever
    // the write's outcome.
    virtual void RecordEvent(TRecordFile file, const TTriggerFields& fields) = 0;
    // True while any of the four voltage triggers is active.
    virtual bool AnyVoltageTriggerActive() const = 0;
};
