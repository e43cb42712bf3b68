/*
 * Runs TReplayRun end to end through the fixture: hourly files are written in the monitor's line
 * format and replayed. The tests then check the record lines, input counts, event counts per
 * pipeline and summaries. They cover delay timers on recorded time, gaps starting new runs,
 * triggers still active at the end, sweeps over settings, misspelt keys, voltage triggers and
 * their output files, an untouched source folder, and the counting of bad input.
 */
#include "ReplayFixture.h"
#include "ReplaySummary.h"

#include <algorithm>
#include <map>

namespace {

// A record line ends with its trigger's text, so a suffix match picks out one kind of record.
std::vector<std::string> OfType(const std::vector<std::string>& lines, const std::string& type) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.size() >= type.size() &&
            line.compare(line.size() - type.size(), type.size(), type) == 0)
            found.push_back(line);
    return found;
}

// Maps each file name in dir to its bytes, so a folder can be compared before and after a replay.
std::map<std::string, std::string> FolderBytes(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files[e.path().filename().string()] = ReadWholeFile(e.path().string());
    return files;
}

} // namespace

using ReplayRunTest = ReplayFixture;

TEST_F(ReplayRunTest, DelayTimersRunOutOnTheRecordedClock) {
    // Two dips to 59.900 Hz: 3 s, shorter than the 5 s under-frequency delay, and 8 s.
    WriteHour(10, 0, 3600, [](int i) {
        // Reading i falls i/6 s into the hour. Readings 1200..1217 are 18 readings (3 s) from
        // 10:03:20; readings 2400..2447 are 48 readings (8 s) from 10:06:40 to 10:06:48, the times
        // the expected record shows.
        return (i >= 1200 && i < 1218) || (i >= 2400 && i < 2448) ? 59.9f : 60.0f;
    });
    const auto run = Replay();
    // Picked up once the median of ten has six readings below, reset likewise.
    EXPECT_EQ(OfType(RecordLines(), "Under 59.940"),
              std::vector<std::string>{"03/09/25,10:06:40,10:06:48,59.900,,Under 59.940"});
    EXPECT_EQ(run->Counts().Readings, 3600);
}

TEST_F(ReplayRunTest, AGapStartsANewRunSoNoWindowSpansIt) {
    const auto before = [](int) { return 60.0f; };
    const auto after = [](int) { return 59.95f; };
    // 21600 readings at 6 per second fill hour 10 exactly, so hour 11 follows with no gap and the
    // 50 mHz step is seen.
    WriteHour(10, 0, 21600, before);
    WriteHour(11, 0, 3600, after);
    const auto joined = Replay();
    EXPECT_EQ(joined->Counts().Gaps, 0);
    EXPECT_FALSE(OfType(RecordLines(), "Delta -").empty()) << "the step is an event when joined";

    Records.clear();
    std::filesystem::remove(HourlyFile(11));
    // A whole missing hour is far beyond the 15 s the guard counts as a gap, so the readings after
    // it start a new run.
    WriteHour(12, 0, 3600, after); // hour 11 missing
    const auto gapped = Replay();
    EXPECT_EQ(gapped->Counts().Gaps, 1);
    EXPECT_EQ(gapped->Counts().Readings, 21600 + 3600);
    // The message is only built on failure, when Records has a front.
    EXPECT_TRUE(Records.empty()) << Records.front().second;
}

TEST_F(ReplayRunTest, TriggersStillActiveAtTheEndAreListedNotRecorded) {
    // The frequency falls and never comes back before the data ends.
    WriteHour(10, 0, 3600, [](int i) { return i < 3000 ? 60.0f : 59.5f; });
    const auto run = Replay();
    EXPECT_TRUE(OfType(RecordLines(), "Under 59.940").empty());
    const auto active = run->Pipeline(0).ActiveTriggers();
    ASSERT_FALSE(active.empty());
    EXPECT_EQ(active.front().Kind, ekUnder);
    const std::string summary = EventSummary(run->Pipeline(0));
    EXPECT_NE(summary.find("Under, picked up 2025-03-09 10:08:20"), std::string::npos) << summary;
}

TEST_F(ReplayRunTest, SweepCountsFallAsTheThresholdRises) {
    // 30 over-frequency pulses of 20 s, one a minute, 10 each at 60.06, 60.08 and 60.10 Hz.
    WriteHour(10, 0, 30 * 360, [](int i) {
        const float heights[] = {60.06f, 60.08f, 60.10f};
        // A minute is 360 readings. Readings 120..239 of each minute are the 20 s pulse, and the
        // minute number mod 3 picks its height.
        return i % 360 >= 120 && i % 360 < 240 ? heights[i / 360 % 3] : 60.0f;
    });
    std::string error;
    const TSweepPlan plan({*ParseSweepKey("Over Under/Over Trigger=60.05,60.07,60.09,60.11", error),
                           *ParseSweepKey("Delta 1/Threshold=0.019,0.2", error)});
    const auto run = Replay(plan);
    ASSERT_EQ(run->PipelineCount(), 8u);
    // The last key varies fastest: index i has the over trigger of value i/2 and the delta
    // threshold of value i%2. For example, 60.07 catches the 60.08 and 60.10 pulses, 20 of them.
    const long long expected[] = {30, 30, 20, 20, 10, 10, 0, 0};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(run->Pipeline(i).EventCounts()[ekOver], expected[i]) << i;
        // A 0.2 Hz delta threshold sees none of the 60..100 mHz steps.
        if (i % 2 == 1)
            EXPECT_EQ(run->Pipeline(i).EventCounts()[ekDelta], 0) << i;
        else
            EXPECT_GT(run->Pipeline(i).EventCounts()[ekDelta], 0) << i;
    }
    EXPECT_TRUE(run->IneffectiveKeys().empty());
    const std::string table = SweepTable(*run, plan);
    EXPECT_NE(table.find("Over Under/Over Trigger"), std::string::npos) << table;
    // The row of combination 7 shows its over trigger, 60.11.
    EXPECT_NE(table.find("7  60.11"), std::string::npos) << table;
}

TEST_F(ReplayRunTest, AMisspeltSweepKeyIsReported) {
    WriteHour(10, 0, 60, [](int) { return 60.0f; });
    std::string error;
    const TSweepPlan plan({*ParseSweepKey("Delta 1/Treshold=0.02,0.03", error)});
    // The misspelt key matches nothing in any pipeline and is reported by its section and key as
    // given.
    EXPECT_EQ(Replay(plan)->IneffectiveKeys(), std::vector<std::string>{"Delta 1/Treshold"});
}

TEST_F(ReplayRunTest, VoltagesOfTheFileReachTheVoltageTriggers) {
    // A sag to 100 V for 10 s; short delays let the voltage change triggers record it too.
    WriteIni("[Voltage]\r\nDelta Delay=300\r\nStep Delay=100\r\n");
    WriteHour(
        10, 0, 3600, [](int) { return 60.0f; },
        [](int i) { return i >= 1200 && i < 1260 ? 100.0f : 120.0f; });
    const auto run = Replay(TSweepPlan({}), FDir.Dir() + "out/");
    const std::vector<std::string> under = OfType(RecordLines(), "Volt Under 105.0");
    EXPECT_EQ(under,
              std::vector<std::string>{"03/09/25,10:03:20,10:03:30,100.0,,Volt Under 105.0"});
    EXPECT_GT(run->Pipeline(0).EventCounts()[ekVoltDelta], 0);
    for (const auto& [file, line] : Records) {
        const bool voltChange =
            line.find("VDelta") != std::string::npos || line.find("Step") != std::string::npos;
        // Every record lands under the --out folder. Lines whose text names VDelta or Step go to
        // the volt_change file, all others to the trigger file.
        EXPECT_EQ(file, FDir.Dir() + "out/250301,0000,0,Vavuvava,Ondrix #1,ACME," +
                            (voltChange ? "volt_change.csv" : "trigger.csv"))
            << line;
    }
}

TEST_F(ReplayRunTest, NothingIsWrittenAmongTheSources) {
    WriteIni("Recording Off=1\r\n"); // ignored: events are still reported
    WriteHour(10, 0, 3600, [](int i) { return i >= 2400 && i < 2448 ? 59.9f : 60.0f; });
    // A snapshot of every source file's bytes shows that the replay neither changes nor adds any.
    const auto before = FolderBytes(Source());
    const auto run = Replay();
    EXPECT_FALSE(Records.empty());
    EXPECT_EQ(FolderBytes(Source()), before);
}

TEST_F(ReplayRunTest, EveryKindOfBadInputIsCountedAndTheReplayGoesOn) {
    std::string text = "\xEF\xBB\xBF";
    for (int i = 0; i < 3600; ++i) {
        const TDateTime t = At(HourMs(10) + std::llround(i * PeriodMs));
        const float f = i >= 2400 && i < 2448 ? 59.9f : 60.0f;
        std::string line = THourlyRecorder::FormatDataLine(t, f, 0, 0, 0);
        text += line + (i % 2 ? "\n" : "\r\n"); // CR LF and LF mixed
        if (i == 100)
            text += "garbage\r\n\r\n"; // a bad line, a blank line
        if (i == 200)
            text += line + "\r\n"; // repeated
        if (i == 300)
            text += "10:00:01.000,60.000,0.000,0.0000\r\n"; // backwards
        // 150 Hz is dropped as out of range, and a dropped reading does not move the last time.
        if (i == 400)
            text += "10:01:06.700,150.000,0.000,0.0000\r\n"; // out of range
    }
    WriteWholeFile(HourlyFile(10), text);
    const auto run = Replay();
    const TInputCounts& c = run->Counts();
    // The inserted lines add no readings, and none of them leaves 15 s without one, so Gaps stays
    // 0.
    EXPECT_EQ(c.Readings, 3600);
    EXPECT_EQ(c.BadLines, 1);
    EXPECT_EQ(c.Repeated, 1);
    EXPECT_EQ(c.Backwards, 1);
    EXPECT_EQ(c.OutOfRange, 1);
    EXPECT_EQ(c.Gaps, 0);
    // Despite the bad input, the dip is found at the same times as in the clean file.
    EXPECT_EQ(OfType(RecordLines(), "Under 59.940"),
              std::vector<std::string>{"03/09/25,10:06:40,10:06:48,59.900,,Under 59.940"});
    const std::string summary = InputSummary(c);
    EXPECT_NE(summary.find("1 bad line(s), 1 out of 20..100 Hz, 1 repeated and 1 backward"),
              std::string::npos)
        << summary;
}
