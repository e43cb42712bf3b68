// ondrix-replay: recorded readings through the monitor's pipeline and triggers at full
// speed. See ReplayUsage() for the command line.
#include "IniFunctions.h"
#include "OrderedJobs.h"
#include "OutFolder.h"
#include "RecordOutput.h"
#include "ReplayOptions.h"
#include "ReplayRun.h"
#include "ReplaySummary.h"
#include "TextFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

using TSteady = std::chrono::steady_clock;

double SecondsSince(TSteady::time_point start) {
    return std::chrono::duration<double>(TSteady::now() - start).count();
}

// What stdout holds back must reach its file too: a full disk found only here still
// fails the run.
void FlushRecords() {
    // fflush writes out what is still buffered, and ferror also catches a write that failed
    // earlier; either one ends the run with an EFileError.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw EFileError(std::string("Cannot write to standard output: ") + std::strerror(errno));
}

int Replay(const TReplayOptions& options) {
    // This comes before ListSources so that the Comnames choosing the hourly files are read from
    // the given settings file.
    SetIniFileNameOverride(options.IniPath); // "Comnames" choose the hourly files
    TSourceSelection selection{options.FromDayMs, options.ToDayMs};
    const std::vector<TSourceFile> sources = ListSources(options.Sources, selection);
    // A playback file has no time stamps of its own, so without --start the run ends with a usage
    // error before any output folder is prepared; a refused file is exempt, since it is never
    // read.
    for (const TSourceFile& source : sources)
        if (source.Kind == TSourceKind::Playback && !options.StartMs && source.Refusal.empty())
            return ReportUsageError("ondrix-replay",
                                    source.Path +
                                        " holds one frequency per line: give --start T, the UTC "
                                        "time before its first reading.",
                                    ReplayUsage());
    const TSweepPlan plan(options.Sweep);
    const bool sweep = plan.CombinationCount() > 1;
    const std::string outDir = PrepareOutFolder(options.OutDir, options.Sources,
                                                plan.CombinationCount(), options.Overwrite);
    TRecordOutput records(!outDir.empty(), stdout);
    TReplayPipeline::TRecordOutput output;
    // Records go to the output folder when there is one, or to standard output for a single
    // combination; a sweep without a folder writes no records, so standard output carries only its
    // table.
    if (!outDir.empty() || !sweep)
        output = [&records](const std::string& file, const std::string& line) {
            records.Write(file, line);
        };

    // A Jobs value that is not positive falls back to DefaultJobCount().
    const unsigned jobs = options.Jobs > 0 ? options.Jobs : DefaultJobCount();
    TReplayRun run(options.IniPath, plan, outDir, output, jobs);
    for (const std::string& key : run.IneffectiveKeys())
        std::fprintf(stderr,
                     "ondrix-replay: warning: --set %s changes no setting; check the section "
                     "and key names against the settings file.\n",
                     key.c_str());

    const auto start = TSteady::now();
    auto lastShown = start;
    // The progress line is drawn only on a terminal and at most once a second; the rate shown is
    // averaged over the whole run so far.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    TReplayRun::TProgress progress;
    if (terminal)
        progress = [&](int64_t days, int64_t readings) {
            if (SecondsSince(lastShown) < 1)
                return;
            lastShown = TSteady::now();
            std::fprintf(stderr, "\r%lld day(s), %.0f readings/s   ", static_cast<long long>(days),
                         static_cast<double>(readings) / SecondsSince(start));
        };
    // Playback stamps begin at --start, or 0 when no playback file needs it, and step by the run's
    // sample period.
    const TPlaybackStamps stamps{options.StartMs.value_or(0), run.SamplePeriodMs(), 0};
    run.Run(
        sources, stamps,
        [](const std::string& message) {
            std::fprintf(stderr, "ondrix-replay: %s (skipped)\n", message.c_str());
        },
        progress);
    // The blanks written next wipe the progress line, so the summary starts on a clean line.
    records.Finish();
    const double seconds = SecondsSince(start);
    if (terminal)
        std::fputs("\r                                        \r", stderr);
    FlushRecords();

    std::string summary = InputSummary(run.Counts());
    // A sweep's events appear in its table instead of as a per-pipeline summary.
    if (!sweep)
        summary += EventSummary(run.Pipeline(0));
    char timing[128];
    // The seconds > 0 test keeps the rate from dividing by zero on a run that takes no measurable
    // time.
    std::snprintf(timing, sizeof timing, "Time: %.2f s (%.0f readings/s)\n", seconds,
                  seconds > 0 ? static_cast<double>(run.Counts().Readings) / seconds : 0.0);
    summary += timing;
    std::fputs(summary.c_str(), stderr);
    if (sweep) {
        std::fputs(SweepTable(run, plan).c_str(), stdout);
        FlushRecords();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const TCommandLineResult<TReplayOptions> parsed =
        ParseReplayOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Ok())
        return ReportUsageError("ondrix-replay", parsed.Error, ReplayUsage());
    if (parsed.Options.Help) {
        std::fputs(ReplayUsage(), stdout);
        return 0;
    }
    try {
        // Any exception, EFileError from listing or flushing included, becomes one message on
        // standard error and exit status 1.
        return Replay(parsed.Options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ondrix-replay: %s\n", e.what());
        return 1;
    }
}
