/*
 * Handles each trigger or volt change record line. While recording is off nothing happens; with a
 * sink set, the line goes only to the sink. Otherwise the line is logged, then appended to this
 * month's file, and kept in the pending writes when every attempt fails. The file name is rebuilt
 * at each write from the clock and the settings file, and FPause spaces the retries.
 */
#include "TriggerRecordWriter.h"

#include "PendingWrites.h"

#include "Clock.h"
#include "ComNames.h"
#include "RecordFileNames.h"
#include "TextFile.h"
#include "WriteLog.h"

#include <chrono>
#include <exception>
#include <thread>

namespace {

void SleepPause(unsigned ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

TTriggerRecordWriter::TTriggerRecordWriter(const TMonitorSettings& settings,
                                           std::function<void(unsigned ms)> pause)
    : FSettings(settings) {
    SetPause(std::move(pause));
}

void TTriggerRecordWriter::SetPause(std::function<void(unsigned ms)> pause) {
    // An empty pause falls back to a real thread sleep, so FPause is never empty when
    // AppendLineToFile calls it.
    FPause = pause ? std::move(pause) : SleepPause;
}

std::string TTriggerRecordWriter::RecordFileName(const std::string& ending) const {
    // Reads the settings file on every call, so renamed site names reach the next record without a
    // restart.
    return RecordFileName(ending, TComNames::ReadSettingsFile().RecordNameSuffix());
}

std::string TTriggerRecordWriter::RecordFileName(const std::string& ending,
                                                 const std::string& suffix) const {
    return FSettings.FDataDirectory +
           MonthlyRecordName(DecodeDateTime(CurrentTime(FSettings.FUseUTC)), suffix, ending);
}

void TTriggerRecordWriter::WriteTriggerRecord(const std::string& Line) {
    WriteRecord("Trigger: ", ",trigger.csv",
                "Trigger not written to file \u2014 see previous error.", Line);
}

void TTriggerRecordWriter::WriteVoltChangeRecord(const std::string& Line) {
    WriteRecord("Volt change trigger: ", ",volt_change.csv",
                "Volt change trigger not written to file \u2014 see previous error.", Line);
}

void TTriggerRecordWriter::WriteRecord(const std::string& logPrefix, const std::string& ending,
                                       const std::string& failureText, const std::string& line) {
    if (FSettings.FRecordingOff)
        return;
    // The sink takes the place of both the log line and the file, but the recording-off check
    // above still applies first.
    if (FSink) {
        FSink(ending, line);
        return;
    }
    WriteLogLine(FSettings.FLogFile, logPrefix + line);
    const std::string fileName = RecordFileName(ending);
    if (AppendLineToFile(fileName, line))
        return;
    // Written only after AppendLineToFile has already logged its own cause, so the log shows the
    // cause and then this summary.
    WriteLogLine(FSettings.FLogFile, failureText);
    // Without a pending store the line is lost once both failures are logged.
    if (FPendingWrites)
        FPendingWrites->Keep(fileName, line);
}

bool TTriggerRecordWriter::AppendLineToFile(const std::string& FileName, const std::string& Line) {
    std::string reason;
    // With Attempts 5 and RetryPauseMs 200 there are at most five tries and four pauses (800 ms),
    // with no pause after the last try.
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        try {
            AppendLine(FileName, Line, true);
            return true;
        } catch (const EFileError& e) {
            // Another program may hold the file for a moment: try again shortly.
            reason = e.what();
        } catch (const std::exception& e) {
            // Any error other than EFileError ends at once, with no retry and no pause.
            WriteLogLine(FSettings.FLogFile, "File write error (" + FileName + "): " + e.what());
            return false;
        }
        if (attempt < Attempts)
            FPause(RetryPauseMs);
    }
    // reason holds the message of the last EFileError, since only that branch reaches here.
    WriteLogLine(FSettings.FLogFile, "File write failed after " + std::to_string(Attempts) +
                                         " attempts (" + FileName + "): " + reason);
    return false;
}
