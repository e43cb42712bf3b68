// The clock watch on a manual clock with a fake clock-quality port: what reaches the clock
// file, the log, the status panel and publishing.
#include "ClockWatch.h"
#include "Clock.h"
#include "ClockFile.h"
#include "ClockStatusText.h"
#include "ClockTimers.h"
#include "IniFunctions.h"
#include "PublishFeed.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each Read hands back Now and counts the reads. Synced fixes the maximum error at 12.5 and the
// offset at −0.25, which the file lines below show as 12.500 and −0.250.
class TFakeClockQuality : public TClockQualitySource {
public:
    TClockQuality Read() override {
        ++Reads;
        return Now;
    }
    TClockQuality Now = Synced(3.2);
    int Reads = 0;

    static TClockQuality Synced(double estimatedMs) {
        TClockQuality q;
        q.Readable = true;
        q.Synchronised = true;
        q.EstimatedErrorMs = estimatedMs;
        q.MaximumErrorMs = 12.5;
        q.OffsetMs = -0.25;
        return q;
    }
    static TClockQuality Unsynced() {
        TClockQuality q = Synced(16000);
        q.Synchronised = false;
        q.MaximumErrorMs = 16000;
        return q;
    }
};

class TClockView : public TNullMonitorView {
public:
    void ShowClockQuality(const std::string& text, bool alarm) override {
        Text = text;
        Alarm = alarm;
    }
    std::string Text;
    bool Alarm = false;
};

class TCollectingPort : public TPublishPort {
public:
    void Publish(TPublishMessage&& message) override { Messages.push_back(std::move(message)); }
    std::vector<TPublishMessage> Messages;
};

class ClockWatchTest : public ::testing::Test {
protected:
    // Installs the manual clock, sends the ini file into the temporary folder, puts the data and
    // the log there too, and uses UTC times.
    void SetUp() override {
        SetClock(&FClock);
        SetIniFileNameOverride(FDir.File("ondrix.ini"));
        FSettings.FDataDirectory = FDir.Dir();
        FSettings.FLogFile = FDir.File("Ondrixlog.txt");
        FSettings.FUseUTC = true;
    }
    void TearDown() override {
        // The watch goes first, while the test's clock and ini file are still in place.
        FWatch.reset();
        SetIniFileNameOverride("");
        SetClock(nullptr);
    }
    void Start() {
        FWatch = std::make_unique<TClockWatch>(FSource, FSettings, FView, FTimers);
        FWatch->SetPublishFeed(&FFeed);
        FWatch->Start();
    }
    // Moves both clocks on and lets the timers run, as the event loop would.
    void Pass(int64_t ms) {
        FClock.AdvanceMs(ms);
        FTimers.Poll();
    }
    // A packet whose bytes were read delayUs before it was stamped.
    void Reading(int64_t delayUs) {
        // PacketRead takes the monotonic time in microseconds when the bytes were read.
        // ReadingStamped counts the delay from then, so Reading(20) is a 20 µs delay.
        FWatch->PacketRead(FClock.MonotonicUs() - delayUs);
        FWatch->ReadingStamped();
    }
    // The wall clock alone is set (by hand, by NTP): the monotonic clock goes on.
    void StepWallClock(int64_t ms) {
        // UTC is kept in days, so milliseconds are divided by MsPerDay. Only the wall clock moves,
        // which is what the step check looks for.
        FClock.SetUTC(FClock.NowUTC() + static_cast<double>(ms) / MsPerDay);
    }
    std::string ClockFileName() const {
        return FDir.File("250301,0000,0,Vavuvava,Ondrix #1,ACME,clock.csv");
    }
    std::vector<std::string> Lines() const { return ReadFileLines(ClockFileName()); }
    // The log's messages without their time stamps.
    std::vector<std::string> Log() const {
        // Keeps what follows the first " - " on each line, dropping the time stamp.
        std::vector<std::string> messages;
        for (const std::string& line : ReadFileLines(FDir.File("Ondrixlog.txt")))
            messages.push_back(line.substr(line.find(" - ") + 3));
        return messages;
    }
    std::vector<std::string> Statuses() const {
        std::vector<std::string> s;
        for (const TPublishMessage& m : FPort.Messages)
            if (m.Kind == TPublishKind::Status)
                s.push_back(m.Payload);
        return s;
    }

    TTempDir FDir;
    // 9 March 2025 14:58:30 UTC: the hour ends a minute and a half in.
    TManualClock FClock{EncodeDateTime({2025, 3, 9, 14, 58, 30, 0})};
    TClockTimers FTimers;
    TMonitorSettings FSettings;
    TFakeClockQuality FSource;
    TClockView FView;
    TCollectingPort FPort;
    TPublishFeed FFeed{FPort, 1};
    std::unique_ptr<TClockWatch> FWatch;
};

TEST_F(ClockWatchTest, StartLineThenTheHourlyLineWithTheLinkDelayOfThatHour) {
    // Start writes the header and a start line: synchronised 1, the errors and offset, and empty
    // step and delay fields. The panel rounds 3.2 up to ±4.
    Start();
    EXPECT_EQ(ReadWholeFile(ClockFileName()).substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           TClockFile::Header,
                           "2025-03-09 14:58:30.000,start,1,3.200,12.500,-0.250,,,,,,"}));
    // The first CRLF comes right after the three marker bytes and the header.
    EXPECT_EQ(ReadWholeFile(ClockFileName()).find("\r\n"),
              3 + std::string(TClockFile::Header).size());
    EXPECT_EQ(FView.Text, "Clock \u00b14 ms");
    EXPECT_FALSE(FView.Alarm);
    EXPECT_TRUE(Log().empty()) << "a synchronised start says nothing";

    // 99 delays of 20 µs and one of 50 ms give p50 0.020, p99 0.020, max 50.000 and 100 packets.
    for (int i = 0; i < 99; ++i)
        Reading(20);
    Reading(50000);
    FWatch->ReadingStamped(); // a played reading: no port, no delay counted
    // The quality is read each minute, making 2 reads with the one at start, but a line is written
    // only for a change or a new hour.
    Pass(60000);              // 14:59:30, same hour: the quality is read, nothing changed
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_EQ(FSource.Reads, 2);
    // The first check in the new hour writes that hour's delays, and the published status carries
    // the same figures.
    Pass(60000); // 15:00:30
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[2],
              "2025-03-09 15:00:30.000,hour,1,3.200,12.500,-0.250,,,0.020,0.020,50.000,100");
    EXPECT_NE(
        Statuses().back().find(
            R"("link_delay_ms": {"p50": 0.020, "p99": 0.020, "max": 50.000, "packets": 100})"),
        std::string::npos)
        << Statuses().back();

    // The next hour counts afresh; an hour without packets says so.
    Pass(3600000);
    // An hour with no packets has empty delay fields and a count of 0.
    EXPECT_EQ(Lines().back(), "2025-03-09 16:00:30.000,hour,1,3.200,12.500,-0.250,,,,,,0");
}

TEST_F(ClockWatchTest, LostAndRegainedSynchronisationEachLogOneLine) {
    // Losing sync writes a "lost" line and logs once. Staying lost writes only the hourly line.
    // Regaining writes "regained" and logs the errors to three decimals.
    Start();
    FSource.Now = TFakeClockQuality::Unsynced();
    Pass(60000);
    Pass(60000); // still lost, and a new hour: the hourly line only
    Pass(60000);
    EXPECT_EQ(FView.Text, "Clock not synchronised");
    EXPECT_TRUE(FView.Alarm);
    FSource.Now = TFakeClockQuality::Synced(0.13);
    Pass(60000);
    EXPECT_EQ(FView.Text, "Clock \u00b10.2 ms");
    EXPECT_FALSE(FView.Alarm);

    const std::vector<std::string> lines = Lines();
    // The five lines are the header, start, lost at 14:59:30, hour at 15:00:30 and regained at
    // 15:02:30; 15:01:30 wrote nothing.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "2025-03-09 14:59:30.000,lost,0,16000.000,16000.000,-0.250,,,,,,");
    EXPECT_EQ(lines[3].substr(0, 29), "2025-03-09 15:00:30.000,hour,");
    EXPECT_EQ(lines[4], "2025-03-09 15:02:30.000,regained,1,0.130,12.500,-0.250,,,,,,");
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].rfind("Clock synchronisation lost", 0), 0u) << Log()[0];
    EXPECT_EQ(Log()[1], "Clock synchronisation regained: estimated error 0.130 ms, maximum "
                        "error 12.500 ms.");
    EXPECT_NE(Statuses().back().find(R"("synchronised": true, "estimated_error_ms": 0.130)"),
              std::string::npos);
}

TEST_F(ClockWatchTest, UnsynchronisedAtStartIsInTheFileAndTheLogHasItsEnd) {
    // Being unsynchronised at start shows in the start line and the alarm but is not logged; only
    // the regaining is logged.
    FSource.Now = TFakeClockQuality::Unsynced();
    Start();
    Pass(60000);
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_NE(Lines()[1].find(",start,0,"), std::string::npos) << Lines()[1];
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(FView.Alarm);
    FSource.Now = TFakeClockQuality::Synced(1);
    Pass(60000);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].rfind("Clock synchronisation regained", 0), 0u);
}

TEST_F(ClockWatchTest, StepsBeyond100MsAreLoggedAndRecordedOnceJitterIsNot) {
    struct TCase {
        int64_t StepMs;
        const char* LogSize;  // as the log line gives it
        const char* FileSize; // as the clock file gives it
    };
    const TCase cases[] = {{2000, "+2000.000 ms", "2000.000"}, {-500, "-500.000 ms", "-500.000"}};
    // Starting at 14:10 keeps the hourly line out of the lines counted.
    FClock.SetUTC(EncodeDateTime({2025, 3, 9, 14, 10, 0, 0})); // no hourly line on the way
    Start();
    std::size_t lines = Lines().size();
    std::size_t logs = Log().size();
    // Each step is logged once with its sign, written once as a step line in milliseconds and
    // published as last_step_ms. The later reading and the minute check report nothing more.
    for (const TCase& c : cases) {
        Pass(200);
        Reading(1);
        StepWallClock(c.StepMs);
        Pass(200);
        Reading(1); // sees the step
        Pass(200);
        Reading(1); // and never again
        Pass(60000);
        ASSERT_EQ(Log().size(), logs + 1) << c.StepMs;
        EXPECT_NE(Log().back().find("jumped " + std::string(c.LogSize)), std::string::npos)
            << Log().back();
        ASSERT_EQ(Lines().size(), lines + 1) << c.StepMs;
        EXPECT_NE(
            Lines().back().find(",step,1,3.200,12.500,-0.250,," + std::string(c.FileSize) + ",,,,"),
            std::string::npos)
            << Lines().back();
        EXPECT_NE(Statuses().back().find("\"last_step_ms\": " + std::string(c.FileSize)),
                  std::string::npos);
        lines = Lines().size();
        logs = Log().size();
    }
    // 20 ms of jitter either way, at a reading or at the minute: nothing.
    for (int64_t jitter : {20, -20, 20}) {
        StepWallClock(jitter);
        Pass(200);
        Reading(1);
    }
    StepWallClock(-20);
    Pass(60000);
    EXPECT_EQ(Lines().size(), lines);
    EXPECT_EQ(Log().size(), logs);
}

TEST_F(ClockWatchTest, StepWhileNoReadingsComeIsCaughtAtTheMinute) {
    Start();
    // With no readings coming, the minute's check catches the −3000 ms step. It is the third line,
    // after the header and the start line.
    StepWallClock(-3000);
    Pass(60000);
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_NE(Lines()[2].find(",step,"), std::string::npos);
    EXPECT_NE(Lines()[2].find(",-3000.000,"), std::string::npos);
}

TEST_F(ClockWatchTest, StopLineKeepsTheHourSoFarAndRecordingOffWritesNothing) {
    Start();
    // Within 3 % above a millisecond: a bucket's upper end, never above the largest delay.
    Reading(3000);
    Reading(4000);
    FWatch->Stop();
    EXPECT_EQ(Lines().back(),
              "2025-03-09 14:58:30.000,stop,1,3.200,12.500,-0.250,,,3.007,4.000,4.000,2");
    FWatch->Stop(); // a second stop writes nothing more
    EXPECT_EQ(Lines().size(), 3u);

    std::filesystem::remove(ClockFileName());
    // With recording off no clock file is made, yet the panel still follows the quality.
    FSettings.FRecordingOff = true;
    Start();
    FSource.Now = TFakeClockQuality::Unsynced();
    Pass(60000);
    EXPECT_FALSE(std::filesystem::exists(ClockFileName()));
    EXPECT_EQ(FView.Text, "Clock not synchronised") << "the window still shows it";
}

TEST_F(ClockWatchTest, UnwritableFolderIsLoggedWithTheFileName) {
    // The folder does not exist, so the first write fails. It is logged once, naming the file's
    // full path.
    FSettings.FDataDirectory = FDir.Dir() + "missing/";
    Start();
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].rfind("File write error (" + FDir.Dir() + "missing/250301,0000,0,", 0), 0u)
        << Log()[0];
}

} // namespace
