/*
 * Builds one TReplayPipeline per sweep combination and feeds all of them from a single pass over
 * the sources. The constructor points the settings file name at a temporary copy while each
 * pipeline starts up. It deals the pipelines round-robin into TReplayGroup objects, whose timers
 * run on the group's clock. It also wraps the record output so a failed write surfaces as
 * ERecordWriteError. Run reads each source once and passes every reading through the shared guard
 * in Admit. The reading then either goes straight to the only group or is batched and posted to
 * TGroupThreads.
 */
#include "ReplayRun.h"

#include "GroupThreads.h"
#include "IniFunctions.h"
#include "RecordWriteError.h"
#include "TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Admit divides a time stamp by this and counts a day whenever the quotient changes. Since the
// guard drops stamps that go back, the count only grows.
constexpr int64_t MsPerDayInt = 86400000;
// The progress callback fires when the reading count is a multiple of this, 65 536.
constexpr int64_t ProgressEvery = 1 << 16;
// Readings per batch posted to the threads, 8 192. A batch is also posted early at each new run.
constexpr std::size_t BatchReadings = 1 << 13;
constexpr std::size_t GroupsPerThread = 4;

// A private folder for the combinations' settings files, removed with its contents.
class TScratchFolder {
public:
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder. Its failure is
    // reported with the errno text.
    TScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "ondrix-replay-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw EFileError("Cannot create a temporary folder in " +
                             fs::temp_directory_path().string() + ": " + std::strerror(errno));
        FPath = pattern;
    }
    // Takes an error_code so the destructor never throws. A folder that cannot be removed is left
    // behind without a message.
    ~TScratchFolder() {
        std::error_code ec;
        fs::remove_all(FPath, ec);
    }
    std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
    fs::path FPath;
};

// Only the flush is checked. A write that fails there throws with the path of the copy.
void WriteSettingsCopy(const std::string& path, const TIniFile& ini) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << ini.Serialise();
    if (!out.flush())
        throw EFileError("Cannot write the temporary settings file " + path);
}

// Points the settings file name at a copy while a combination loads, and back after.
class TIniOverride {
public:
    explicit TIniOverride(std::string original) : FOriginal(std::move(original)) {}
    // Restoring the name in the destructor means that even when writing the copy or starting up
    // throws, later reads go to the given settings file again.
    ~TIniOverride() { SetIniFileNameOverride(FOriginal); }
    TIniOverride(const TIniOverride&) = delete;
    TIniOverride& operator=(const TIniOverride&) = delete;

private:
    std::string FOriginal;
};

} // namespace

TReplayRun::TReplayRun(const std::string& iniPath, const TSweepPlan& plan,
                       const std::string& outDir, TReplayPipeline::TRecordOutput output,
                       unsigned jobs)
    : FPlan(plan) {
    // Opening the file first gives an error with its reason before any override is set.
    std::ifstream probe(iniPath, std::ios::binary);
    if (!probe)
        throw EFileError("Cannot read the settings file " + iniPath + ": " + std::strerror(errno));
    SetIniFileNameOverride(iniPath);
    const std::size_t count = plan.CombinationCount();
    // A jobs value of 0 gives one thread here, and there are never more threads than combinations:
    // jobs 8 with 3 combinations gives 3 threads.
    FThreads = std::clamp<std::size_t>(jobs, 1, count);
    // On threads the combinations form a few groups per thread, which the threads share
    // out as they go, so a group that costs more is no thread's alone; more groups would
    // only add the work of advancing each group's clock.
    const std::size_t groups = FThreads > 1 ? std::min(count, FThreads * GroupsPerThread) : 1;
    for (std::size_t g = 0; g < groups; ++g)
        FGroups.push_back(std::make_unique<TReplayGroup>());
    // The wrapper copies the given output into itself. Without an output the pipelines get none,
    // and their records are only counted.
    if (output)
        output = [this, output, shared = groups > 1](const std::string& file,
                                                     const std::string& line) {
            // The lock is taken only when groups can be fed on several threads. With one group
            // every record comes from the reading thread.
            std::unique_lock<std::mutex> lock(FOutputLock, std::defer_lock);
            if (shared)
                lock.lock();
            try {
                output(file, line);
            } catch (const EFileError& e) {
                // Not to be taken for a source that cannot be read, which is skipped.
                throw ERecordWriteError(std::string(e.what()) +
                                        " (the replay stopped there: make room or give an "
                                        "--out folder that can be written)");
            }
        };
    // Loaded once. Each combination's copy is this base with the plan's values for that index
    // applied.
    const TIniFile base = LoadIniFile(iniPath);
    // Lives only through the loop below. Every copy is deleted when the constructor returns or
    // throws, after each pipeline has loaded its settings.
    TScratchFolder scratch;
    for (std::size_t i = 0; i < count; ++i) {
        // Round-robin: with 10 combinations in 4 groups, group 0 gets combinations 0, 4 and 8.
        TReplayGroup& group = *FGroups[i % groups];
        const TGroupClockInUse clock(group); // start-up starts timers on it
        auto pipeline = std::make_unique<TReplayPipeline>(group.Timers());
        // Only with several combinations and an outDir does combination i write into a numbered
        // folder, for example "out/" becomes "out/3/" for i = 2. The concatenation relies on
        // outDir ending in '/'.
        const std::string dir =
            outDir.empty() || count == 1 ? outDir : outDir + std::to_string(i + 1) + "/";
        if (plan.Keys().empty()) {
            pipeline->StartUp(dir, output);
        } else {
            // Created before the override is set, so the original name comes back on any way out
            // of this block.
            TIniOverride restore(iniPath);
            const std::string copy = scratch.File(std::to_string(i + 1) + ".ini");
            WriteSettingsCopy(copy, plan.Apply(base, i));
            SetIniFileNameOverride(copy);
            pipeline->StartUp(dir, output);
        }
        // Added after StartUp, since start-up starts timers on the group's clock that is in use.
        group.Add(*pipeline);
        FPipelines.push_back(std::move(pipeline));
    }
}

TReplayRun::~TReplayRun() = default;

double TReplayRun::SamplePeriodMs() const {
    // Needs at least one pipeline. It reads the first combination's loaded settings.
    return FPipelines.front()->LoadedSettings().SamplePeriodSeconds() * 1000.0;
}

// The combination index treats the last key as varying fastest. Each key's stride is the product
// of the value counts of the keys after it. For example, with A of 2 values and B of 3, count 6
// gives A a stride of 3 and B a stride of 1, so combination 3 differs from 0 only in A.
std::vector<std::string> TReplayRun::IneffectiveKeys() const {
    std::vector<std::string> keys;
    std::size_t stride = FPlan.CombinationCount();
    for (const TSweepKey& key : FPlan.Keys()) {
        stride /= key.Values.size();
        // A key with a single value counts as changing, so it is never reported.
        bool changes = key.Values.size() < 2;
        // The combinations that differ from the first only in this key's value.
        for (std::size_t v = 1; v < key.Values.size() && !changes; ++v)
            changes =
                !(FPipelines[v * stride]->LoadedSettings() == FPipelines[0]->LoadedSettings());
        if (!changes)
            keys.push_back(key.Name());
    }
    return keys;
}

// A dropped reading leaves fed untouched. AcrossGap is reset here for the caller to set, since
// only the caller can ask the groups.
bool TReplayRun::Admit(const TReplayReading& reading, TFedReading& fed) {
    const TReadingGuard::TVerdict verdict = FGuard.Check(reading);
    if (verdict == TReadingGuard::TVerdict::Drop)
        return false;
    fed.Reading = reading;
    fed.NewRun = verdict == TReadingGuard::TVerdict::NewRun;
    fed.AcrossGap = false;
    const int64_t day = reading.TimeMs / MsPerDayInt;
    if (day != FLastDay) {
        FLastDay = day;
        ++FDays;
    }
    return true;
}

// Only EFileError is caught per source: it is counted, reported and the next source is read, while
// any other exception ends the run. stamps is this call's own copy, passed on by reference, so a
// second playback file continues after the first one's last stamp.
void TReplayRun::ReadSources(const std::vector<TSourceFile>& sources, TPlaybackStamps stamps,
                             const std::function<void(const std::string&)>& onError,
                             const TReadingHandler& handler) {
    for (const TSourceFile& source : sources) {
        try {
            ReadSource(source, stamps, FCounts, handler);
        } catch (const EFileError& e) {
            ++FCounts.UnreadableFiles;
            if (onError)
                onError(e.what());
        }
    }
}

void TReplayRun::RunOnOneThread(const std::vector<TSourceFile>& sources, TPlaybackStamps stamps,
                                const std::function<void(const std::string&)>& onError) {
    TReplayGroup& group = *FGroups.front();
    // One clock stays in use for the whole pass, and the gap check runs on every reading.
    const TGroupClockInUse clock(group);
    TFedReading fed;
    ReadSources(sources, stamps, onError, [&](const TReplayReading& reading) {
        if (!Admit(reading, fed))
            return;
        fed.AcrossGap = group.AcrossGap(reading.TimeMs);
        group.Feed(fed);
        if (FProgress && FCounts.Readings % ProgressEvery == 0)
            FProgress(FDays, FCounts.Readings);
    });
}

void TReplayRun::RunOnThreads(const std::vector<TSourceFile>& sources, TPlaybackStamps stamps,
                              const std::function<void(const std::string&)>& onError) {
    std::vector<TReplayGroup*> groups;
    for (const auto& group : FGroups)
        groups.push_back(group.get());
    TGroupThreads threads(groups, FThreads);
    // Each batch is moved into Post and a fresh one is allocated, so the threads own a batch once
    // it is posted.
    auto batch = std::make_shared<TReadingBatch>();
    batch->reserve(BatchReadings);
    const auto post = [&] {
        threads.Post(std::move(batch));
        batch = std::make_shared<TReadingBatch>();
        batch->reserve(BatchReadings);
    };
    TFedReading fed;
    ReadSources(sources, stamps, onError, [&](const TReplayReading& reading) {
        if (!Admit(reading, fed))
            return;
        if (fed.NewRun) {
            // Only here can the earliest timer of all lie a gap before the reading; whether
            // it does depends on every group's timers, so they must be through the readings
            // before it.
            if (!batch->empty())
                post();
            // Blocks the reader until every posted batch is done. Because of this, each new run
            // costs one wait for all threads.
            threads.WaitIdle();
            fed.AcrossGap = std::any_of(groups.begin(), groups.end(), [&](TReplayGroup* group) {
                return group->AcrossGap(reading.TimeMs);
            });
        }
        // A reading that starts a new run goes in after the wait, so it opens the next batch.
        batch->push_back(fed);
        if (batch->size() == BatchReadings)
            post();
        if (FProgress && FCounts.Readings % ProgressEvery == 0)
            FProgress(FDays, FCounts.Readings);
    });
    // The last partial batch is posted and then waited for, so every pipeline has seen all
    // readings before Run returns.
    if (!batch->empty())
        post();
    threads.WaitIdle();
}

void TReplayRun::Run(const std::vector<TSourceFile>& sources, TPlaybackStamps stamps,
                     const std::function<void(const std::string&)>& onError,
                     const TProgress& progress) {
    // The callback is held only for the length of the run and cleared after it.
    FProgress = progress;
    if (FThreads == 1)
        RunOnOneThread(sources, stamps, onError);
    else
        RunOnThreads(sources, stamps, onError);
    FProgress = nullptr;
}
