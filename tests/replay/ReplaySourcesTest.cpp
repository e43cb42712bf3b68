/*
 * Tests how replay sources are listed and read. ListSources turns folders and named files into
 * TSourceFile entries with a kind, a day and sometimes a refusal text. ReadSource parses one entry
 * into readings and updates the counts of files and bad lines. TReplayRun::Run reads a whole list
 * and reports each source it cannot read through its error callback. A TPlaybackStamps is passed
 * by reference, so one instance carries the playback clock from one file to the next.
 */
#include "ReplaySources.h"
#include "ReplayFixture.h"
#include "TextFile.h"

#include <sys/stat.h>

namespace {

// Keeps every reading ReadSource hands to its callback, in the order handed. Stamps and counts are
// updated in place, so calls can be chained over several files.
std::vector<TReplayReading> ReadAll(const TSourceFile& source, TPlaybackStamps& stamps,
                                    TInputCounts& counts) {
    std::vector<TReplayReading> readings;
    ReadSource(source, stamps, counts, [&](const TReplayReading& r) { readings.push_back(r); });
    return readings;
}

// Listings are compared by file name only, because the folder part depends on the fixture's
// temporary directory.
std::string Name(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

using ReplaySourcesTest = ReplayFixture;

TEST_F(ReplaySourcesTest, AFolderGivesItsHourlyFilesOfTheSelectedDaysInTimeOrder) {
    WriteHour(23, 0, 1, [](int) { return 60.0f; });
    WriteHour(2, 0, 1, [](int) { return 60.0f; });
    // A file of the following day, which the one-day range below must leave out.
    const std::string nextDay = Source() + "250310,0000,0,Vavuvava,Ondrix #1,ACME.csv";
    WriteWholeFile(nextDay, "00:00:00.000,60.000,0.000,0.0000\r\n");
    // Not this monitor's hourly files:
    WriteWholeFile(Source() + "250309,0500,0,Elsewhere,Ondrix #1,ACME.csv", "");
    // A name with an extra field after the monitor's own fields is expected to be left out, like
    // the non-csv file and the directory with an hourly name below.
    WriteWholeFile(Source() + "250301,0000,0,Vavuvava,Ondrix #1,ACME,trigger.csv", "");
    WriteWholeFile(Source() + "notes.txt", "");
    std::filesystem::create_directory(Source() + "250309,0600,0,Vavuvava,Ondrix #1,ACME.csv");

    std::vector<std::string> names;
    // With no day range, every matching file of the folder is listed, in time order: hour 2, hour
    // 23, then the next day's hour 0.
    for (const TSourceFile& f : ListSources({Source()}, {}))
        names.push_back(Name(f.Path));
    EXPECT_EQ(names,
              (std::vector<std::string>{Name(HourlyFile(2)), Name(HourlyFile(23)), Name(nextDay)}));

    // Day ranges are in milliseconds of the same day encoding that ListSources stores in DayMs. A
    // range of {day9, day9} keeps only files of that one day.
    const int64_t day9 = std::llround(EncodeDate(2025, 3, 9) * MsPerDay);
    const auto only9 = ListSources({Source()}, {day9, day9});
    // Only hours 2 and 23 of the 9th remain; the 10th's file falls outside the range.
    ASSERT_EQ(only9.size(), 2u);
    EXPECT_EQ(only9[0].Kind, TSourceKind::Hourly);
    EXPECT_EQ(only9[0].DayMs, day9);
}

TEST_F(ReplaySourcesTest, SingleFilesAreToldApartByNameAndContent) {
    WriteHour(7, 0, 1, [](int) { return 60.0f; });
    // The file with a byte order mark and a header and the bare file are both expected to be Csv.
    // The text file with one number a line is expected to be Playback.
    WriteWholeFile(FDir.File("grid.csv"),
                   "\xEF\xBB\xBFtime,frequency\r\n2025-03-09T00:00:00Z,50\r\n");
    WriteWholeFile(FDir.File("plain.csv"), "2025-03-09T00:00:00Z,50\n");
    WriteWholeFile(FDir.File("play.txt"), "60.001\n59.999\n");
    const auto files = ListSources(
        {HourlyFile(7), FDir.File("grid.csv"), FDir.File("plain.csv"), FDir.File("play.txt")}, {});
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].Kind, TSourceKind::Hourly);
    EXPECT_EQ(files[1].Kind, TSourceKind::Csv);
    EXPECT_EQ(files[2].Kind, TSourceKind::Csv);
    EXPECT_EQ(files[3].Kind, TSourceKind::Playback);
    // A path that does not exist makes ListSources throw EFileError, and the test requires the
    // message to contain the file name.
    try {
        ListSources({FDir.File("missing.csv")}, {});
        FAIL() << "a missing source must be refused";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.csv"), std::string::npos);
    }
}

TEST_F(ReplaySourcesTest, CsvWithMarkHeaderMixedLineEndsAndBadLines) {
    // The blank line is not counted as bad, but the "fifty" line and the repeated header are,
    // which gives BadLines 2. The last line has no line end and is still read.
    WriteWholeFile(FDir.File("grid.csv"), "\xEF\xBB\xBFtime,frequency\r\n"
                                          "2025-03-09T00:00:00.100Z,50.01\n"
                                          "\r\n"
                                          "2025-03-09T00:00:00.200Z,fifty\r\n"
                                          "time,frequency\n"
                                          "2025-03-09T00:00:00.300Z,49.99");
    TInputCounts counts;
    TPlaybackStamps stamps;
    // Csv sources carry DayMs 0, because each of their lines holds a full date.
    const auto readings = ReadAll({FDir.File("grid.csv"), TSourceKind::Csv, 0}, stamps, counts);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_FLOAT_EQ(readings[1].Freq, 49.99f);
    // The readings are at 0.100 s and 0.300 s, so they are 200 ms apart; the bad lines between
    // them take no time.
    EXPECT_EQ(readings[1].TimeMs - readings[0].TimeMs, 200);
    EXPECT_EQ(counts.BadLines, 2); // only the first line may be a header
    EXPECT_EQ(counts.Files, 1);
}

TEST_F(ReplaySourcesTest, PlaybackLinesAreStampedAsTheMonitorPlaysThem) {
    WriteWholeFile(FDir.File("a.txt"), "60\r\n59.99\r\nabc\r\n0\r\n60.01\r\n60\r\n60\r\n60\r\n");
    WriteWholeFile(FDir.File("b.txt"), "\xEF\xBB\xBF"
                                       "59.98\n");
    TInputCounts counts;
    // The start stamp is 1000000 ms and the step is the playback period, so the first reading
    // lands one period after the start.
    TPlaybackStamps stamps{1000000, PeriodMs, 0};
    auto readings = ReadAll({FDir.File("a.txt"), TSourceKind::Playback, 0}, stamps, counts);
    const auto more = ReadAll({FDir.File("b.txt"), TSourceKind::Playback, 0}, stamps, counts);
    readings.insert(readings.end(), more.begin(), more.end());
    // a.txt gives six readings, because "abc" and "0" are refused, and b.txt gives one, its byte
    // order mark skipped. The expected offsets step by 500/3 ms and each is rounded on its own. A
    // rounded period added each time would give 334 at the second reading, not 333.
    std::vector<int64_t> offsets;
    for (const auto& r : readings)
        offsets.push_back(r.TimeMs - 1000000);
    // One period after the start, skipped lines take no time, the next file continues.
    EXPECT_EQ(offsets, (std::vector<int64_t>{167, 333, 500, 667, 833, 1000, 1167}));
    EXPECT_EQ(counts.BadLines, 2);
    EXPECT_FLOAT_EQ(readings.back().Freq, 59.98f);
}

// A directory given as an hourly source cannot be read. Run reports it once, with its path, counts
// it as unreadable and still reads the other hour's 600 readings.
TEST_F(ReplaySourcesTest, AnUnreadableFileIsReportedAndSkipped) {
    WriteHour(10, 0, 600, [](int) { return 60.0f; });
    std::filesystem::create_directory(FDir.File("250309,0900,0,x.csv"));
    std::vector<TSourceFile> sources = {
        {FDir.File("250309,0900,0,x.csv"), TSourceKind::Hourly, 0},
        {HourlyFile(10), TSourceKind::Hourly, std::llround(EncodeDate(2025, 3, 9) * MsPerDay)}};
    // The run uses the fixture's settings and an empty sweep plan, which has one combination, so
    // the sources are read once.
    TReplayRun run(Ini(), TSweepPlan({}), "", nullptr);
    std::vector<std::string> errors;
    run.Run(
        sources, {}, [&](const std::string& e) { errors.push_back(e); }, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("250309,0900,0,x.csv"), std::string::npos) << errors[0];
    EXPECT_EQ(run.Counts().UnreadableFiles, 1);
    EXPECT_EQ(run.Counts().Readings, 600);
}

TEST_F(ReplaySourcesTest, SourcesThatAreNoRegularFilesAreListedWithTheirReasonAndNeverRead) {
    WriteHour(10, 0, 600, [](int) { return 60.0f; });
    // In the data folder under an hourly name, and named on the command line.
    ASSERT_EQ(::mkfifo(HourlyFile(11).c_str(), 0644), 0);
    const std::string fifo = FDir.File("fifo.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The folder gives the hour 10 file and the FIFO with hour 11's name, neither refused at
    // listing. The two sources named directly are checked at once and carry their refusal text.
    const auto sources = ListSources({Source(), fifo, "/dev/zero"}, {});
    ASSERT_EQ(sources.size(), 4u);
    EXPECT_EQ(sources[0].Refusal, "");
    EXPECT_EQ(sources[1].Path, HourlyFile(11)); // refused when its turn comes
    EXPECT_EQ(sources[2].Refusal, "Cannot read " + fifo + ": it is a FIFO, not a regular file.");
    EXPECT_EQ(sources[3].Refusal,
              "Cannot read /dev/zero: it is a character device, not a regular file.");

    TReplayRun run(Ini(), TSweepPlan({}), "", nullptr);
    std::vector<std::string> errors;
    run.Run(
        sources, {}, [&](const std::string& e) { errors.push_back(e); }, nullptr);
    // Errors arrive in source order: first the folder's FIFO, which is refused only when Run
    // reaches it, then the two listed refusals word for word.
    EXPECT_EQ(errors, (std::vector<std::string>{"Cannot read " + HourlyFile(11) +
                                                    ": it is a FIFO, not a regular file.",
                                                sources[2].Refusal, sources[3].Refusal}));
    // Three sources are unreadable and one file is read, so the 600 readings all come from hour
    // 10.
    EXPECT_EQ(run.Counts().UnreadableFiles, 3);
    EXPECT_EQ(run.Counts().Files, 1);
    EXPECT_EQ(run.Counts().Readings, 600);
}
