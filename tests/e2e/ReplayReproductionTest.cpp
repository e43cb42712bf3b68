// The monitor records a day of the simulator's scenarios under simulated playback; the
// replay of its hourly files with the same settings must give the same records.
#include "E2eFixture.h"
#include "Scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace {

constexpr int ReadingsPerDay = 6 * 86400;
const char* const Start = "2025-03-09T00:00:00Z";

// Each hour of the day plays one frequency scenario of the simulator.
double DayFrequency(int64_t index) {
    static const TScenario hourly[] = {TScenario::Step,  TScenario::Ramp,  TScenario::Over,
                                       TScenario::Under, TScenario::Mixed, TScenario::Noise};
    return ScenarioSample(hourly[index / (6 * 3600) % std::size(hourly)], index, 6).Frequency;
}

// One frequency per line: with five decimals as a recorder's archive might hold them, or
// on the 2 mHz grid that both the device's 0.4 mHz counts and the files' 1 mHz meet.
std::string DayPlayback(bool onGrid) {
    std::string text;
    text.reserve(ReadingsPerDay * 10);
    char line[32];
    for (int64_t i = 0; i < ReadingsPerDay; ++i) {
        const double f = DayFrequency(i);
        if (onGrid)
            std::snprintf(line, sizeof line, "%.3f\n", std::round(f * 500) / 500);
        else
            std::snprintf(line, sizeof line, "%.5f\n", f);
        text += line;
    }
    return text;
}

// The six fields of each record, ordered by type and start time: an edge that moves by a
// second must not change the pairing.
std::vector<std::vector<std::string>> SortedEvents(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> events;
    for (const std::string& line : lines) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = line.find(',', start);
            fields.push_back(line.substr(start, comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        events.push_back(fields);
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& x, const auto& y) {
        return std::tie(x.back(), x[0], x[1]) < std::tie(y.back(), y[0], y[1]);
    });
    return events;
}

int Seconds(const std::string& hhnnss) {
    return std::stoi(hhnnss.substr(0, 2)) * 3600 + std::stoi(hhnnss.substr(3, 2)) * 60 +
           std::stoi(hhnnss.substr(6, 2));
}

double Number(const std::string& text) {
    return text.empty() ? 0.0 : std::stod(text);
}

std::string Join(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& f : fields)
        line += (line.empty() ? "" : ",") + f;
    return line;
}

} // namespace

class ReplayReproductionTest : public E2eFixture {
protected:
    static std::string Replay() { return ONDRIX_REPLAY_EXE; }

    // The monitor plays the day and keeps its records; returns them in file order.
    std::vector<std::string> RecordDay(const std::string& playback) {
        WriteIni();
        WriteWholeFile(Out("day.txt"), playback);
        EXPECT_EQ(RunToEnd(Ondrix(),
                           {"--headless", "--ini", Ini(), "--playback", Out("day.txt"), "--clock",
                            "simulated", "--start", Start},
                           Out("out"), Out("err"), 170000),
                  0)
            << ReadWholeFile(Out("err"));
        std::vector<std::string> records;
        for (const auto& [name, bytes] : DataFiles())
            if (name.find(",trigger.csv") != std::string::npos)
                for (const std::string& line : ReadFileLines(Data() + name))
                    records.push_back(line);
        return records;
    }

    // ondrix-replay over the given sources; its record lines from stdout.
    std::vector<std::string> ReplayRecords(const std::vector<std::string>& sources) {
        std::vector<std::string> args = {"--ini", Ini()};
        args.insert(args.end(), sources.begin(), sources.end());
        EXPECT_EQ(RunToEnd(Replay(), args, Out("replay.out"), Out("replay.err"), 60000), 0)
            << ReadWholeFile(Out("replay.err"));
        return TextLines(ReadWholeFile(Out("replay.out")));
    }
};

TEST_F(ReplayReproductionTest, HourlyFilesOnTheCommonGridReplayToTheSameRecords) {
    const std::vector<std::string> recorded = RecordDay(DayPlayback(true));
    ASSERT_GT(recorded.size(), 100u) << "the scenarios must produce events";
    EXPECT_EQ(ReplayRecords({Data()}), recorded);
    EXPECT_NE(ReadWholeFile(Out("replay.err")).find("Readings: 518400 from 25 file(s)"),
              std::string::npos)
        << ReadWholeFile(Out("replay.err"));
}

TEST_F(ReplayReproductionTest, FullPrecisionDifferencesComeOnlyFromTheFilesRounding) {
    const std::vector<std::string> recorded = RecordDay(DayPlayback(false));
    ASSERT_GT(recorded.size(), 100u);
    // The playback file itself, stamped as the monitor stamped it: the same pipeline on
    // the same clock gives the same records, line for line.
    EXPECT_EQ(ReplayRecords({"--start", Start, Out("day.txt")}), recorded);

    // The hourly files hold each frequency to 1 mHz, while the device's counts are 0.4 mHz
    // apart: the replay takes the count nearest the written value, at most one count from
    // the one the monitor saw (see ReplayPipelineTest). That moves an extreme by a unit of
    // its last decimal, or an edge across a second, but never makes or loses an event.
    std::vector<std::string> replayed = ReplayRecords({Data()});
    ASSERT_EQ(replayed.size(), recorded.size());
    std::vector<std::vector<std::string>> a = SortedEvents(recorded), b = SortedEvents(replayed);
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].size(), 6u);
        ASSERT_EQ(b[i].size(), 6u);
        const std::string context = Join(a[i]) + " | " + Join(b[i]);
        EXPECT_EQ(a[i][0], b[i][0]) << context;
        EXPECT_EQ(a[i][5], b[i][5]) << context;
        EXPECT_LE(std::abs(Seconds(a[i][1]) - Seconds(b[i][1])), 1) << context;
        EXPECT_LE(std::abs(Seconds(a[i][2]) - Seconds(b[i][2])), 1) << context;
        EXPECT_LE(std::abs(Number(a[i][3]) - Number(b[i][3])), 0.0015) << context;
        EXPECT_LE(std::abs(Number(a[i][4]) - Number(b[i][4])), 0.00035) << context;
        if (a[i] != b[i] && ++differing <= 10)
            std::printf("monitor %s\nreplay  %s\n", Join(a[i]).c_str(), Join(b[i]).c_str());
    }
    std::printf("%d of %zu records differ, each within the rounding of the files\n", differing,
                recorded.size());
}
