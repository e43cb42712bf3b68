/*
 * Checks TPlayback, which reads a text file of frequencies, turns each usable value into a packet
 * and feeds it to the monitor core, pausing between packets. MonitorCoreFixture supplies the core,
 * manual clock, timers and view. TClockWaiter replaces real waiting by moving the clock and
 * polling the timers, so timer-driven behaviour runs as in a live playback while every pause is
 * recorded. Two static helpers are tested on their own: SyntheticPacket, which turns a frequency
 * into count text, and PaceMs, which gives the pause for a number of cycles per sample.
 */
#include "Playback.h"

#include "MonitorCoreFixture.h"
#include "TextFile.h"

namespace {

// Moves the manual clock by each wait, as time would pass in a live playback.
class TClockWaiter : public TWaiter {
public:
    TClockWaiter(TManualClock& clock, TClockTimers& timers) : FClock(clock), FTimers(timers) {}
    // Records the pause, moves the clock by it and polls the timers so that anything falling due
    // fires, as it would during a real wait.
    void WaitWithMessages(unsigned milliseconds) override {
        Waits.push_back(milliseconds);
        FClock.AdvanceMs(milliseconds);
        FTimers.Poll();
    }
    // Only counts message rounds; no time passes.
    void ProcessMessages() override { ++MessageRounds; }
    std::vector<unsigned> Waits;
    int MessageRounds = 0;

private:
    TManualClock& FClock;
    TClockTimers& FTimers;
};

class PlaybackTest : public MonitorCoreFixture {
protected:
    void SetUp() override {
        MonitorCoreFixture::SetUp();
        Load();
        // Built after the base SetUp because FCore must exist when TPlayback is made from it.
        FPlaybackOwner = std::make_unique<TPlayback>(*FCore, FWaiter);
    }
    std::string WritePlaybackFile(const std::string& text) {
        const std::string path = FDir.File("play.txt");
        WriteWholeFile(path, text);
        return path;
    }
    // Frequency fields of the hourly file's lines.
    std::vector<std::string> RecordedFrequencies() const {
        std::vector<std::string> freqs;
        for (const std::string& line : ReadFileLines(FCore->CurrentFilename())) {
            const std::size_t a = line.find(',');
            freqs.push_back(line.substr(a + 1, line.find(',', a + 1) - a - 1));
        }
        return freqs;
    }

    // Members are built in declaration order, so FWaiter exists before SetUp builds the playback
    // on it.
    TClockWaiter FWaiter{FClock, FTimers};
    std::unique_ptr<TPlayback> FPlaybackOwner;
    TPlayback& Playback() { return *FPlaybackOwner; }
};

using TTexts = std::vector<std::string>;

} // namespace

TEST(PlaybackPacketTest, SyntheticPacketRoundsToWholeCounts) {
    struct TCase {
        float F;
        const char* Packet;
    };
    // The count is 2 × 150000 − f × 1000 / 0.4, rounded: 60.002 gives 300000 − 150005 = 149995,
    // and 60.0001 rounds back to 150000. 119.99 gives 25, printed padded to five digits as 00025,
    // and 150 gives −75000.
    for (const TCase c :
         {TCase{59.998f, "150005"}, TCase{60.0f, "150000"}, TCase{60.0001f, "150000"},
          TCase{60.002f, "149995"}, TCase{20.0f, "250000"}, TCase{100.0f, "50000"},
          TCase{119.99f, "00025"}, TCase{150.0f, "-75000"}})
        EXPECT_EQ(TPlayback::SyntheticPacket(c.F, 150000, 0.4f), c.Packet) << c.F;
    // 50 Hz grid: 50 x 1000 / 150000 mHz per count.
    EXPECT_EQ(TPlayback::SyntheticPacket(49.99f, 150000, 50 * 1000.0f / 150000), "150030");
}

TEST(PlaybackPacketTest, PaceFollowsCyclesPerSample) {
    // The pause is cycles × 1000 / 60, truncated: 10 gives 166 and 1 gives 16, while 0 falls back
    // to the pause for 10.
    EXPECT_EQ(TPlayback::PaceMs(10), 166u);
    EXPECT_EQ(TPlayback::PaceMs(1), 16u);
    EXPECT_EQ(TPlayback::PaceMs(60), 1000u);
    EXPECT_EQ(TPlayback::PaceMs(0), 166u);
    EXPECT_EQ(TPlayback::PaceMs(4294967), 71582783u);
    // 2147483647 × 1000 / 60 does not fit 32 bits, so the result is held at the unsigned 32-bit
    // maximum.
    EXPECT_EQ(TPlayback::PaceMs(2147483647), 4294967295u); // no wrap-around
}

TEST_F(PlaybackTest, PlaysNumbersAndSkipsTheRestWithoutWaiting) {
    // Six lines are played: 59.998, 60, 60.0001, 150, 10 and 60.002. The blank line, the text, 0,
    // the tiny value and the number followed by a unit are skipped without a pause.
    const std::string file = WritePlaybackFile("\xEF\xBB\xBF"
                                               "59.998\r\n"
                                               "\r\n"
                                               "abc\n"
                                               "0\n"
                                               "0.00001e-300\n"
                                               "60\n"
                                               "60.0001\n"
                                               "150\n"
                                               "10\n"
                                               "59.9 Hz\n"
                                               "60.002");
    Playback().PlaybackFile(file);
    EXPECT_EQ(Playback().PlayedLines(), 6);
    // Each played line waits PaceMs(10), 166 ms, and runs one message round.
    EXPECT_EQ(FWaiter.Waits, std::vector<unsigned>(6, 166u));
    EXPECT_EQ(FWaiter.MessageRounds, 6);
    EXPECT_EQ(FCore->TotalPackets(), 6);
    // Two of the six packets are discarded, the 150 Hz one and the 10 Hz one, leaving four
    // recorded frequencies.
    EXPECT_EQ(FCore->DataDiscards(), 2);
    EXPECT_EQ(RecordedFrequencies(), (TTexts{"59.998", "60.000", "60.000", "60.002"}));
    // 150 Hz needs a negative count, which the pipeline cannot parse; 10 Hz is out of range.
    EXPECT_EQ(Message(LogLines().at(0)), "Bad packet (parse error): -75000");
    EXPECT_EQ(Message(LogLines().at(1)), "Bad data: f=10.000 Hz");
    // The no-data timer that every packet re-arms is stopped at the end.
    EXPECT_FALSE(FCore->OnlineTimer().Enabled());
    // A minute later nothing has switched the link panel to offline, because the stopped timer
    // cannot fire.
    FClock.AdvanceMs(60000);
    FTimers.Poll();
    EXPECT_NE(FView.Panels[spLink], "Offline - no data");
}

TEST_F(PlaybackTest, StartsANewRunThatSeedsFromTheFirstValue) {
    // A live packet comes first; the playback still starts a new run, so its first value becomes
    // the newest entry of the long buffer and FirstReading is false afterwards.
    FCore->ProcessPacket("150000");
    Playback().PlaybackFile(WritePlaybackFile("59.990\n"));
    EXPECT_FLOAT_EQ(FCore->FreqLongArray()[FCore->BufferSize() - 1], 59.99f);
    EXPECT_FALSE(FCore->FirstReading());
}

TEST_F(PlaybackTest, ValuesFollowTheUsersDecimalSeparator) {
    // With a comma as decimal separator, 59.996 written with a dot is skipped, so only two lines
    // play.
    SetUserFormat(TFormatSettings{",", ":", "/"});
    Playback().PlaybackFile(WritePlaybackFile("59,998\n59.996\n60,004\n"));
    EXPECT_EQ(Playback().PlayedLines(), 2);
    // The default format is restored before the recorded file is read.
    SetUserFormat(TFormatSettings{});
    EXPECT_EQ(RecordedFrequencies(), (TTexts{"59.998", "60.004"}));
}

TEST_F(PlaybackTest, MissingFileRaisesAnErrorNamingIt) {
    const std::string missing = FDir.File("no-such-file.txt");
    // The error text must contain the missing path.
    try {
        Playback().PlaybackFile(missing);
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    // A folder given as the file also raises EFileError, and neither failing call sends a packet
    // to the core.
    EXPECT_THROW(Playback().PlaybackFile(FDir.Dir()), EFileError);
    EXPECT_EQ(FCore->TotalPackets(), 0);
}

TEST_F(PlaybackTest, StopCheckEndsThePlaybackEarly) {
    // Once two packets have been counted, the stop check ends the playback before the third line,
    // and the no-data timer is still stopped afterwards.
    Playback().SetStopCheck([this] { return FCore->TotalPackets() >= 2; });
    Playback().PlaybackFile(WritePlaybackFile("60\n60\n60\n60\n"));
    EXPECT_EQ(Playback().PlayedLines(), 2);
    EXPECT_FALSE(FCore->OnlineTimer().Enabled());
}
