// The occurrence of the monitor's hourly lines: counted as the files hold them, across a
// restart within the hour, a clock set back and lines still waiting to be written; and the
// live feed carrying it.
#include "HourlyOccurrences.h"
#include "HourlyRecorder.h"
#include "MonitorCoreFixture.h"
#include "TextFile.h"

namespace {

// A line of 10:00 on 14 December 2026, ms into the hour.
std::string Line(int64_t ms) {
    // Going through Unix milliseconds adds ms to the 10:00 stamp, and the reading values stay
    // fixed, so lines with equal ms come out identical.
    return THourlyRecorder::FormatDataLine(
        UnixMsToDateTime(DateTimeToUnixMs(EncodeDateTime({2026, 12, 14, 10, 0, 0, 0})) + ms),
        50.001f, 0, 0, 0);
}

// Keeps only the payloads of Reading messages, so the test can check the tail of each one.
class TReadingPort : public TPublishPort {
public:
    void Publish(TPublishMessage&& message) override {
        if (message.Kind == TPublishKind::Reading)
            Readings.push_back(std::move(message.Payload));
    }
    std::vector<std::string> Readings;
};

} // namespace

TEST(HourlyOccurrences, CountsTheLinesAsTheirFilesHoldThem) {
    TTempDir dir;
    TPendingWrites pending([](const std::string&) {}, [](std::size_t, int64_t) {});
    pending.SetCapacity(1000);
    auto occurrences = std::make_unique<THourlyOccurrences>(pending);
    const std::string a = dir.File("a.csv"), b = dir.File("b.csv"), c = dir.File("c.csv");
    // Expected is how many earlier lines in the same file carry this line's stamp. Those lines may
    // come from this run, from the file on disk or from lines still waiting to be written.
    const struct {
        const char* Step;
        const std::string& File;
        int64_t Ms;
        uint32_t Expected;
    } steps[] = {
        {"first line", a, 100, 0},
        {"", a, 200, 0},
        {"same millisecond", a, 200, 1},
        {"clock set back", a, 150, 0},
        {"", a, 200, 2},
        {"a new file starts from nothing", b, 200, 0},
        {"the earlier file again", a, 200, 3},
        {"restart: the file's lines count", a, 200, 4},
        {"", a, 100, 1},
        {"lines not yet written count", c, 100, 0},
        {"", c, 300, 0},
        {"", c, 100, 1},
        {"", c, 300, 1},
    };
    for (const auto& s : steps) {
        // A new THourlyOccurrences starts with no counts, so the 4 here can only come from the
        // lines already in a.csv.
        if (std::string(s.Step) == "restart: the file's lines count")
            occurrences = std::make_unique<THourlyOccurrences>(pending);
        // From here every write throws, so c.csv's lines stay pending but are still counted.
        if (std::string(s.Step) == "lines not yet written count")
            pending.SetWriter([](const std::string& file, std::string_view) {
                throw EFileError("cannot write " + file + ": disk full");
            });
        const std::string line = Line(s.Ms);
        EXPECT_EQ(occurrences->Next(s.File, line), s.Expected) << s.Step << " " << line;
        // Each line is appended only after it is counted, so a step never counts itself.
        pending.Append(s.File, line, 0);
    }
    // a.csv received eight lines: six before the restart and two from it on.
    EXPECT_EQ(ReadFileLines(a).size(), 8u);
    EXPECT_EQ(pending.Waiting(), 4u) << "c.csv's lines were counted while they waited";
}

TEST(HourlyOccurrences, AStartWithinTheHourSkipsAnUnfinishedLastLine) {
    TTempDir dir;
    const std::string file = dir.File("a.csv");
    // A run that ended while writing: its last line has no end and its stamp is no line's.
    WriteWholeFile(file, Line(100) + "\r\n" + Line(200) + "\r\n" + Line(300).substr(0, 14));
    TPendingWrites pending([](const std::string&) {}, [](std::size_t, int64_t) {});
    THourlyOccurrences occurrences(pending);
    // The cut third line is not counted, so a 300 stamp starts at 0. The file's one complete 200
    // line makes the next 200 count 1.
    EXPECT_EQ(occurrences.Next(file, Line(300)), 0u);
    EXPECT_EQ(occurrences.Next(file, Line(200)), 1u);
}

class HourlyOccurrencesFeedTest : public MonitorCoreFixture {};

TEST_F(HourlyOccurrencesFeedTest, ReadingsStampedInTheSameMillisecondGoOutApart) {
    Load();
    TReadingPort port;
    uint64_t seq = 0;
    TPublishFeed feed(port, 1, &seq);
    FCore->SetPublishFeed(&feed);
    for (int i = 0; i < 3; ++i)
        FCore->ProcessPacket("150000"); // one serial read: the same millisecond
    FClock.AdvanceMs(1);
    FCore->ProcessPacket("150000");
    FCore->SetPublishFeed(nullptr);

    const std::vector<std::string> lines = ReadFileLines(FCore->CurrentFilename());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 12), lines[2].substr(0, 12));
    ASSERT_EQ(port.Readings.size(), 4u);
    // Only a repeated stamp adds an occurrence field, numbered 1 and 2. After the clock moves on,
    // the field disappears again, while seq keeps counting every reading.
    const char* const tails[] = {R"("seq": 1})", R"("seq": 2, "occurrence": 1})",
                                 R"("seq": 3, "occurrence": 2})", R"("seq": 4})"};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string& reading = port.Readings[i];
        EXPECT_EQ(reading.substr(reading.size() - std::string(tails[i]).size()), tails[i])
            << reading;
    }
}
