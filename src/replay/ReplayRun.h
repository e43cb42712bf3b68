#pragma once
// A whole replay: one pipeline per settings combination, all fed from one pass over the
// sources, on a clock that follows the recorded time stamps. Delay timers run out on that
// clock at their own due time, before the reading that comes after it.
#include "ClockTimers.h"
#include "ReadingGuard.h"
#include "ReplayClock.h"
#include "ReplayPipeline.h"
#include "ReplaySources.h"
#include "SweepPlan.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TReplayRun {
public:
    // Every combination's settings come from the settings file at iniPath with the plan's
    // values set; while they load, each combination's file is a temporary copy. Record
    // files are named in outDir ("" or ending in '/'), in a folder per combination
    // ("1/", "2/", ...) when there are several. Throws EFileError when the settings file
    // cannot be read or a temporary copy cannot be written.
    TReplayRun(const std::string& iniPath, const TSweepPlan& plan, const std::string& outDir,
               TReplayPipeline::TRecordOutput output);
    ~TReplayRun();
    TReplayRun(const TReplayRun&) = delete;
    TReplayRun& operator=(const TReplayRun&) = delete;

    // Called every 65 536 readings with the days begun and the readings so far.
    using TProgress = std::function<void(int64_t days, int64_t readings)>;
    // Reads every source once; a file that cannot be read is reported through onError
    // and skipped.
    void Run(const std::vector<TSourceFile>& sources, TPlaybackStamps stamps,
             const std::function<void(const std::string&)>& onError, const TProgress& progress);

    // One reading through the guard, the clock and every pipeline.
    void Feed(const TReplayReading& reading);

    const TInputCounts& Counts() const { return FCounts; }
    std::size_t PipelineCount() const { return FPipelines.size(); }
    const TReplayPipeline& Pipeline(std::size_t index) const { return *FPipelines[index]; }
    // Keys of the plan whose values left every setting the same: most likely misspelt.
    std::vector<std::string> IneffectiveKeys() const;
    // The period of "Cycles per sample" in the settings file as given.
    double SamplePeriodMs() const;

private:
    void AdvanceClockTo(int64_t ms);

    // The clock in use from construction to destruction, also when construction fails.
    struct TInstalledClock {
        TReplayClock Clock;
        TInstalledClock() { SetClock(&Clock); }
        ~TInstalledClock() { SetClock(nullptr); }
    };

    TSweepPlan FPlan;
    TInstalledClock FInstalled;
    TReplayClock& FClock = FInstalled.Clock;
    TClockTimers FTimers;
    std::vector<std::unique_ptr<TReplayPipeline>> FPipelines;
    TInputCounts FCounts;
    TReadingGuard FGuard{FCounts};
    int64_t FDays = 0;
    int64_t FLastDay = -1;
    TProgress FProgress;
};
