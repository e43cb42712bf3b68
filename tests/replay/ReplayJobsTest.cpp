// A sweep on several threads: every combination's records, counts and table as on one.
#include "GeneratedDay.h"
#include "RecordOutput.h"
#include "ReplayFixture.h"
#include "ReplaySummary.h"

#include <map>
#include <mutex>

namespace {

// What a replay leaves behind, in a form that compares byte for byte.
struct TReplayOutcome {
    std::map<std::string, std::vector<std::string>> RecordsPerFile;
    std::map<std::string, std::string> Files; // as the program writes them with --out
    std::string Inputs;
    std::vector<std::string> Events; // each combination's summary
    std::string Table;
};

class ReplayJobsTest : public ReplayFixture {
protected:
    void SetUp() override {
        ReplayFixture::SetUp();
        // Three hours of the mixed scenario at 1 reading/s, apart by missing hours (gaps
        // that start new runs while delay timers may be running), with torn and broken
        // lines.
        TGeneratedDayShape shape;
        shape.ReadingsPerSecond = 1;
        for (int hour = 0; hour < 24; ++hour)
            if (hour != 0 && hour != 5 && hour != 23)
                shape.MissingHours.push_back(hour);
        shape.TearEvery = 1013;
        shape.BrokenEvery = 2003;
        WriteGeneratedDay(shape, [&](int hour) { return HourlyFile(hour); });
    }

    TReplayOutcome Sweep(unsigned jobs) {
        std::string error;
        const TSweepPlan plan({*ParseSweepKey("Over Under/Over Trigger=60.05,60.09", error),
                               *ParseSweepKey("Delta 1/Threshold=0.019,0.05", error),
                               *ParseSweepKey("Over Under/Under Trigger=59.97,59.95", error)});
        TReplayOutcome outcome;
        std::mutex lock; // the run promises one call at a time; the test does not rely on it
        TRecordOutput records(true, nullptr);
        TReplayRun run(
            Ini(), plan, FDir.Dir() + "out/",
            [&](const std::string& file, const std::string& line) {
                const std::lock_guard<std::mutex> guard(lock);
                outcome.RecordsPerFile[file].push_back(line);
                records.Write(file, line);
            },
            jobs);
        run.Run(ListSources({Source()}, {}), TPlaybackStamps{}, nullptr, nullptr);
        records.Finish();
        for (const auto& [file, lines] : outcome.RecordsPerFile)
            outcome.Files[file] = ReadWholeFile(file);
        outcome.Inputs = InputSummary(run.Counts());
        for (std::size_t i = 0; i < run.PipelineCount(); ++i)
            outcome.Events.push_back(EventSummary(run.Pipeline(i)));
        outcome.Table = SweepTable(run, plan);
        return outcome;
    }
};

TEST_F(ReplayJobsTest, EveryCombinationComesOutAsOnOneThread) {
    const TReplayOutcome one = Sweep(1);
    // The day is worth comparing: several combinations record, in several files.
    ASSERT_EQ(one.Events.size(), 8u);
    std::size_t records = 0;
    for (const auto& [file, lines] : one.RecordsPerFile)
        records += lines.size();
    ASSERT_GT(records, 50u) << one.Table;
    ASSERT_GE(one.RecordsPerFile.size(), 8u);
    for (unsigned jobs : {2u, 3u}) {
        const TReplayOutcome many = Sweep(jobs);
        EXPECT_EQ(many.RecordsPerFile, one.RecordsPerFile) << jobs << " jobs";
        EXPECT_TRUE(many.Files == one.Files) << jobs << " jobs";
        EXPECT_EQ(many.Inputs, one.Inputs) << jobs << " jobs";
        EXPECT_EQ(many.Events, one.Events) << jobs << " jobs";
        EXPECT_EQ(many.Table, one.Table) << jobs << " jobs";
    }
}

} // namespace
