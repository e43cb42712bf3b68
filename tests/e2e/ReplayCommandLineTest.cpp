// ondrix-replay as a user runs it: output folder, stdout, sweep table, mistakes.
#include "E2eFixture.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

// Ten minutes of hour 10 on 2025-03-09 at 6/s with an 8 s dip to 59.900 Hz at 10:06:40.
std::string DipHour() {
    std::string text = "\xEF\xBB\xBF";
    char line[64];
    for (int i = 0; i < 3600; ++i) {
        const long ms = std::lround(i * 1000.0 / 6);
        std::snprintf(line, sizeof line, "10:%02ld:%02ld.%03ld,%s,0.000,0.0000\r\n", ms / 60000,
                      ms / 1000 % 60, ms % 1000, i >= 2400 && i < 2448 ? "59.900" : "60.000");
        text += line;
    }
    return text;
}

} // namespace

class ReplayCommandLineTest : public E2eFixture {
protected:
    static std::string Replay() { return ONDRIX_REPLAY_EXE; }
    void SetUp() override {
        WriteIni();
        WriteWholeFile(Data() + "250309,1000,0,Vavuvava,Ondrix #1,ACME.csv", DipHour());
    }
    int Run(const std::vector<std::string>& args) {
        return RunToEnd(Replay(), args, Out("out.txt"), Out("err.txt"), 60000);
    }
    std::string Stdout() const { return ReadWholeFile(Out("out.txt")); }
    std::string Stderr() const { return ReadWholeFile(Out("err.txt")); }
};

TEST_F(ReplayCommandLineTest, RecordsGoToStdoutWithASummaryOnStderr) {
    ASSERT_EQ(Run({"--ini", Ini(), Data()}), 0) << Stderr();
    EXPECT_NE(Stdout().find("03/09/25,10:06:40,10:06:48,59.900,,Under 59.940\n"), std::string::npos)
        << Stdout();
    EXPECT_NE(Stderr().find("Readings: 3600 from 1 file(s)"), std::string::npos) << Stderr();
    EXPECT_NE(Stderr().find("2025-03-09: "), std::string::npos) << Stderr();
}

TEST_F(ReplayCommandLineTest, OutFolderGetsMonthlyFilesTheSameOnEveryRun) {
    const auto before = DataFiles();
    const std::string out = Out("replayed");
    const std::string file = out + "/250301,0000,0,Vavuvava,Ondrix #1,ACME,trigger.csv";
    ASSERT_EQ(Run({"--ini", Ini(), "--out", out, Data()}), 0) << Stderr();
    const std::string first = ReadWholeFile(file);
    EXPECT_NE(first.find("\xEF\xBB\xBF"
                         "03/09/25,10:06:40,10:06:48,59.900,,Under 59.940\r\n"),
              std::string::npos)
        << first;
    EXPECT_EQ(Stdout(), "");
    ASSERT_EQ(Run({"--ini", Ini(), "--out", out, "--overwrite", Data()}), 0) << Stderr();
    EXPECT_EQ(ReadWholeFile(file), first);
    EXPECT_EQ(DataFiles(), before) << "nothing is written among the sources";
}

// The monitor's monthly clock file lies among the hourly files of the data folder: a
// replay of the folder reads the same readings and finds the same events with it.
TEST_F(ReplayCommandLineTest, TheMonthlyClockFileIsNoHourlyFile) {
    std::string out[2], err[2];
    for (int withClockFile = 0; withClockFile < 2; ++withClockFile) {
        if (withClockFile)
            WriteWholeFile(Data() + "250301,0000,0,Vavuvava,Ondrix #1,ACME,clock.csv",
                           "\xEF\xBB\xBFTime,Event,Synchronised,Estimated error (ms),Maximum "
                           "error (ms),Offset (ms),PPS,Step (ms),Link delay p50 (ms),Link delay "
                           "p99 (ms),Link delay max (ms),Packets\r\n"
                           "2025-03-09 10:00:00.000,start,0,16000.000,16000.000,0.000,,,,,,\r\n"
                           "2025-03-09 10:05:00.000,step,0,16000.000,16000.000,0.000,,-500.000,,,,"
                           "\r\n");
        ASSERT_EQ(Run({"--ini", Ini(), Data()}), 0) << Stderr();
        out[withClockFile] = Stdout();
        // The summary without its last line, the run's own duration and speed.
        err[withClockFile] = Stderr().substr(0, Stderr().find("Time: "));
    }
    EXPECT_NE(err[1].find("Readings: 3600 from 1 file(s)"), std::string::npos) << err[1];
    EXPECT_EQ(out[1], out[0]);
    EXPECT_EQ(err[1], err[0]);
}

TEST_F(ReplayCommandLineTest, TheSourceFolderIsRefusedAsOutFolder) {
    const auto before = DataFiles();
    EXPECT_EQ(Run({"--ini", Ini(), "--out", Data(), Data()}), 1);
    EXPECT_NE(Stderr().find("is a source folder"), std::string::npos) << Stderr();
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(ReplayCommandLineTest, AFolderWithRecordFilesIsRefusedUnlessOverwriteIsGiven) {
    // A live monitor's data folder, reached through a symbolic link, with an event of its own
    // in the month the replay would write.
    const std::string live = Out("live/");
    std::filesystem::create_directories(live);
    const std::string name = "250301,0000,0,Vavuvava,Ondrix #1,ACME,trigger.csv";
    const std::string event = "\xEF\xBB\xBF"
                              "03/01/25,08:00:00,08:00:09,59.800,,Under 59.940\r\n";
    WriteWholeFile(live + name, event);
    std::filesystem::create_directory_symlink(live, Out("link"));

    EXPECT_EQ(Run({"--ini", Ini(), "--out", Out("link"), Data()}), 1);
    EXPECT_NE(Stderr().find("already holds record files such as " + Out("link") + "/" + name),
              std::string::npos)
        << Stderr();
    EXPECT_NE(Stderr().find("--overwrite"), std::string::npos) << Stderr();
    EXPECT_EQ(ReadWholeFile(live + name), event) << "the monitor's event is kept";

    // Another site's records are not the replay's names: no refusal.
    const std::string other = Out("other/");
    std::filesystem::create_directories(other);
    WriteWholeFile(other + "250301,0000,0,Elsewhere,Ondrix #1,ACME,trigger.csv", event);
    EXPECT_EQ(Run({"--ini", Ini(), "--out", other, Data()}), 0) << Stderr();

    ASSERT_EQ(Run({"--ini", Ini(), "--out", Out("link"), "--overwrite", Data()}), 0) << Stderr();
    EXPECT_NE(ReadWholeFile(live + name).find("03/09/25,10:06:40,10:06:48,59.900,,Under 59.940"),
              std::string::npos);
}

TEST_F(ReplayCommandLineTest, SourcesThatAreNoFilesToReadAreSkippedCountedAndTheRunGoesOn) {
    // None of these may hang the run or fill memory; each is named with its reason.
    const std::string fifo = Out("fifo.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Opens, but cannot be read, whoever runs the test (a mode of 000 stops no root).
    const std::string unreadable = Out("unreadable.csv");
    std::filesystem::create_symlink("/proc/self/mem", unreadable);
    // A gigabyte without a line end (sparse: no disk taken).
    const std::string endless = Out("endless.txt");
    WriteWholeFile(endless, "");
    std::filesystem::resize_file(endless, std::uintmax_t{1} << 30);
    const std::string csv = Out("grid.csv");
    WriteWholeFile(csv, "time,frequency\n2025-03-09T11:00:00Z,60.0\n2025-03-09T11:00:01Z,60.0\n");

    ASSERT_EQ(Run({"--ini", Ini(), fifo, Data(), "/dev/zero", unreadable, endless, csv}), 0)
        << Stderr();
    const std::string err = Stderr();
    for (const std::string& expected :
         {"Cannot read " + fifo + ": it is a FIFO, not a regular file. (skipped)",
          std::string(
              "Cannot read /dev/zero: it is a character device, not a regular file. (skipped)"),
          "Cannot read " + unreadable + ": ",
          "Cannot read " + endless +
              ": the file holds more than 256 MB, far more than an hour of readings. (skipped)",
          std::string("Readings: 3602 from 2 file(s), 4 file(s) unreadable")})
        EXPECT_NE(err.find(expected), std::string::npos) << expected << "\n" << err;
    // The good hourly file's event, replayed.
    EXPECT_NE(Stdout().find("03/09/25,10:06:40,10:06:48,59.900,,Under 59.940\n"), std::string::npos)
        << Stdout();
}

TEST_F(ReplayCommandLineTest, ASweepPrintsOneRowPerCombination) {
    ASSERT_EQ(Run({"--ini", Ini(), "--set", "Over Under/Under Trigger=59.95,59.92,59.85", Data()}),
              0)
        << Stderr();
    // Columns are apart by two blanks or more; names may hold single blanks.
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : TextLines(Stdout())) {
        std::vector<std::string> cells;
        std::size_t pos = 0;
        while (pos < line.size()) {
            std::size_t end = line.find("  ", pos);
            if (end == std::string::npos)
                end = line.size();
            cells.push_back(line.substr(pos, end - pos));
            pos = line.find_first_not_of(' ', end);
            if (pos == std::string::npos)
                break;
        }
        rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), 4u) << Stdout();
    const auto under = std::find(rows[0].begin(), rows[0].end(), "Under") - rows[0].begin();
    ASSERT_LT(under, static_cast<long>(rows[0].size())) << Stdout();
    EXPECT_EQ(rows[0][1], "Over Under/Under Trigger");
    // The 59.900 Hz dip is under the first two thresholds only.
    const std::string expected[][2] = {{"59.95", "1"}, {"59.92", "1"}, {"59.85", "0"}};
    for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(rows[r + 1].size(), rows[0].size()) << Stdout();
        EXPECT_EQ(rows[r + 1][1], expected[r][0]);
        EXPECT_EQ(rows[r + 1][under], expected[r][1]) << Stdout();
    }
}

TEST_F(ReplayCommandLineTest, MistakesEndWithAMessageAndStatus) {
    WriteWholeFile(Out("play.txt"), "60\n60.01\n");
    EXPECT_EQ(Run({"--ini", Ini(), Out("play.txt")}), 2);
    EXPECT_NE(Stderr().find("--start"), std::string::npos) << Stderr();
    EXPECT_EQ(Run({"--ini", Ini(), Out("nowhere")}), 1);
    EXPECT_NE(Stderr().find("nowhere"), std::string::npos) << Stderr();
    EXPECT_EQ(Run({"--ini", Out("missing.ini"), Data()}), 1);
    EXPECT_NE(Stderr().find("missing.ini"), std::string::npos) << Stderr();
    EXPECT_EQ(Run({Data()}), 2);
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(Stdout().find("Usage: ondrix-replay"), std::string::npos);
}

TEST_F(ReplayCommandLineTest, ARecordThatCannotBeWrittenFailsTheRunOnAnyNumberOfJobs) {
    // The month's record file is taken by a folder, or standard output is a full disk.
    const std::string name = "250301,0000,0,Vavuvava,Ondrix #1,ACME,trigger.csv";
    const std::string sweep = "Over Under/Under Trigger=59.95,59.92";
    struct TCase {
        const char* What;
        std::vector<std::string> Args;
        std::string Blocked; // the record file's place, taken by a folder; "": stdout is full
        std::string Expected;
    };
    const std::string out = Out("replayed/");
    const TCase cases[] = {
        {"one combination, to a folder", {}, out + name, out + name},
        {"a sweep on one job",
         {"--set", sweep, "--jobs", "1"},
         out + "1/" + name,
         out + "1/" + name},
        {"a sweep on two jobs",
         {"--set", sweep, "--jobs", "2"},
         out + "2/" + name,
         out + "2/" + name},
        {"one combination, to stdout", {}, "", "standard output"},
        {"a sweep's table", {"--set", sweep, "--jobs", "2"}, "", "standard output"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all(out);
        std::vector<std::string> args = {"--ini", Ini()};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        if (!c.Blocked.empty()) {
            std::filesystem::create_directories(c.Blocked + "/taken");
            args.insert(args.end(), {"--out", out, "--overwrite"});
        }
        args.push_back(Data());
        const int status =
            RunToEnd(Replay(), args, c.Blocked.empty() ? "/dev/full" : Out("out.txt"),
                     Out("err.txt"), 60000);
        EXPECT_EQ(status, 1) << Stderr();
        EXPECT_NE(Stderr().find("Cannot "), std::string::npos) << Stderr();
        EXPECT_NE(Stderr().find(c.Expected), std::string::npos) << Stderr();
        EXPECT_EQ(Stderr().find("(skipped)"), std::string::npos) << Stderr();
    }
}
