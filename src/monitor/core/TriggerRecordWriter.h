#pragma once
// The monthly trigger record files beside the hourly data files:
//   <data dir><yymm>01,0000,0,<Location>,<Device Name>,<Company>,trigger.csv
//   <data dir><yymm>01,0000,0,<Location>,<Device Name>,<Company>,volt_change.csv
// The month comes from the clock when the line is written and the three names from the
// settings file at every write, so a new month or new names need no rollover logic.
// Every record line is copied to the log first. Nothing is written while recording is off.
#include "MonitorSettings.h"

#include <functional>
#include <string>

class TPendingWrites;

class TTriggerRecordWriter {
public:
    static constexpr int Attempts = 5;
    static constexpr unsigned RetryPauseMs = 200;

    // pause waits between failed attempts; by default the thread sleeps.
    explicit TTriggerRecordWriter(const TMonitorSettings& settings,
                                  std::function<void(unsigned ms)> pause = {});

    void SetPause(std::function<void(unsigned ms)> pause);
    // Where a record goes that failed all its attempts: it waits there with the readings
    // that could not be written, instead of being lost. Not owned; none: lost as before.
    void SetPendingWrites(TPendingWrites* pending) { FPendingWrites = pending; }

    // Receives each record line with its file's ending (",trigger.csv") in place of the
    // log and the monthly files, so a replay can collect the records without touching the
    // data directory. Recording off still records nothing. An empty sink restores files.
    using TRecordSink = std::function<void(const std::string& ending, const std::string& line)>;
    void SetRecordSink(TRecordSink sink) { FSink = std::move(sink); }

    // Logs "Trigger: <line>" and appends the line to this month's trigger record file.
    void WriteTriggerRecord(const std::string& Line);
    // Logs "Volt change trigger: <line>" and appends it to the volt change record file.
    void WriteVoltChangeRecord(const std::string& Line);

    // Appends Line and CR LF, creating the file with a byte-order mark. A file that cannot
    // be opened or written is tried Attempts times, RetryPauseMs apart, then the failure
    // is logged; any other failure is logged at once. True when the line was written.
    bool AppendLineToFile(const std::string& FileName, const std::string& Line);

    // The full path of this month's record file with the given ending (",trigger.csv").
    std::string RecordFileName(const std::string& ending) const;
    // The same with the site's part of the name (TComNames::RecordNameSuffix) given, for a
    // caller that has read it once instead of from the settings file at every record.
    std::string RecordFileName(const std::string& ending, const std::string& suffix) const;

private:
    void WriteRecord(const std::string& logPrefix, const std::string& ending,
                     const std::string& failureText, const std::string& line);

    const TMonitorSettings& FSettings;
    std::function<void(unsigned ms)> FPause;
    TPendingWrites* FPendingWrites = nullptr;
    TRecordSink FSink;
};
