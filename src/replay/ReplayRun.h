#pragma once
// A whole replay: one pipeline per settings combination, all fed from one pass over the
// sources, on a clock that follows the recorded time stamps. Delay timers run out on that
// clock at their own due time, before the reading that comes after it.
#include "ReadingGuard.h"
#include "ReplayGroup.h"
#include "ReplayPipeline.h"
#include "ReplaySources.h"
#include "SweepPlan.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TReplayRun {
public:
    // Every combination's settings come from the settings file at iniPath with the plan's
    // values set; while they load, each combination's file is a temporary copy. Record
    // files are named in outDir ("" or ending in '/'), in a folder per combination
    // ("1/", "2/", ...) when there are several. Throws EFileError when the settings file
    // cannot be read or a temporary copy cannot be written.
    //
    // With jobs above 1 the combinations run on that many threads (at most one for each),
    // fed from the one pass over the sources; each combination sees the same readings,
    // clock and timers as on one thread, so its records and counts come out the same.
    // output is then called from those threads, never two at a time.
    TReplayRun(const std::string& iniPath, const TSweepPlan& plan, const std::string& outDir,
               TReplayPipeline::TRecordOutput output, unsigned jobs = 1);
    ~TReplayRun();
    TReplayRun(const TReplayRun&) = delete;
    TReplayRun& operator=(const TReplayRun&) = delete;

    // Called every 65 536 readings with the days begun and the readings so far.
    using TProgress = std::function<void(int64_t days, int64_t readings)>;
    // Reads every source once; a file that cannot be read is reported through onError
    // and skipped. Throws ERecordWriteError, on any number of jobs, when output could not
    // write a record.
    void Run(const std::vector<TSourceFile>& sources, TPlaybackStamps stamps,
             const std::function<void(const std::string&)>& onError, const TProgress& progress);

    const TInputCounts& Counts() const { return FCounts; }
    std::size_t PipelineCount() const { return FPipelines.size(); }
    const TReplayPipeline& Pipeline(std::size_t index) const { return *FPipelines[index]; }
    // Keys of the plan whose values left every setting the same: most likely misspelt.
    std::vector<std::string> IneffectiveKeys() const;
    // The period of "Cycles per sample" in the settings file as given.
    double SamplePeriodMs() const;

private:
    // The guard's verdict on a reading, and the days and progress it makes; false for a
    // reading dropped.
    bool Admit(const TReplayReading& reading, TFedReading& fed);
    void RunOnOneThread(const std::vector<TSourceFile>& sources, TPlaybackStamps stamps,
                        const std::function<void(const std::string&)>& onError);
    void RunOnThreads(const std::vector<TSourceFile>& sources, TPlaybackStamps stamps,
                      const std::function<void(const std::string&)>& onError);
    void ReadSources(const std::vector<TSourceFile>& sources, TPlaybackStamps stamps,
                     const std::function<void(const std::string&)>& onError,
                     const TReadingHandler& handler);

    TSweepPlan FPlan;
    std::size_t FThreads = 1;
    std::mutex FOutputLock;
    std::vector<std::unique_ptr<TReplayGroup>> FGroups;
    std::vector<std::unique_ptr<TReplayPipeline>> FPipelines;
    TInputCounts FCounts;
    TReadingGuard FGuard{FCounts};
    int64_t FDays = 0;
    int64_t FLastDay = -1;
    TProgress FProgress;
};
