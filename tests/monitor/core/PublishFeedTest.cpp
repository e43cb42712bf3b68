// The feed on its own, and the trigger bank feeding it: one event message per record
// line, the active-trigger text whenever it changes.
#include "PublishFeed.h"
#include "PublishPayload.h"
#include "TriggerFixture.h"
#include "TriggerText.h"

namespace {

// Keeps every message the feed hands over, in arrival order, so a test can check both what was
// sent and in which order.
class TRecordingPort : public TPublishPort {
public:
    void Publish(TPublishMessage&& message) override { Messages.push_back(std::move(message)); }
    // Returns the payloads of one kind in the order they were published, or an empty vector when
    // none of that kind arrived.
    std::vector<std::string> Of(TPublishKind kind) const {
        std::vector<std::string> payloads;
        for (const TPublishMessage& m : Messages)
            if (m.Kind == kind)
                payloads.push_back(m.Payload);
        return payloads;
    }
    std::vector<TPublishMessage> Messages;
};

} // namespace

// With a step of 3 over seven readings, only the third and sixth calls to CountReading pass (i = 2
// and i = 5), so exactly two readings arrive. Their frequencies end in those digits: "60.00" + "2"
// reads as 60.002, and "60.00" + "5" reads as 60.005.
TEST(PublishFeed, EveryNthReadingIsHandedOver) {
    TRecordingPort port;
    TPublishFeed feed(port, 3);
    const TDateTime t = EncodeDateTime({2025, 3, 9, 12, 0, 0, 0});
    for (int i = 0; i < 7; ++i)
        if (feed.CountReading())
            feed.Reading(t, true, "12:00:00.000,60.00" + std::to_string(i) + ",0.000,0.0000");
    const std::vector<std::string> readings = port.Of(TPublishKind::Reading);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_NE(readings[0].find("\"frequency\": 60.002"), std::string::npos) << readings[0];
    EXPECT_NE(readings[1].find("\"frequency\": 60.005"), std::string::npos) << readings[1];
}

TEST(PublishFeed, LocalTimeReadingsAreStampedFromTheUtcClock) {
    // The line handed over says 14:00:00.250 while the clock's UTC time is 12:00:00.250, so the
    // payload's stamp can only have come from the clock.
    TManualClock clock(EncodeDateTime({2025, 3, 9, 12, 0, 0, 250}), 2.0);
    // The clock is shared global state, so it is cleared again before the assertions and no later
    // test sees it.
    SetClock(&clock);
    TRecordingPort port;
    TPublishFeed feed(port, 0); // below 1: every reading
    ASSERT_TRUE(feed.CountReading());
    // The false flag marks the time as local, and the feed stamps the payload with the installed
    // clock's UTC time rather than the line's 14:00.
    feed.Reading(clock.NowLocal(), false, "14:00:00.250,60.000,0.000,0.0000");
    SetClock(nullptr);
    ASSERT_EQ(port.Messages.size(), 1u);
    EXPECT_NE(port.Messages[0].Payload.find("\"2025-03-09T12:00:00.250Z\""), std::string::npos)
        << port.Messages[0].Payload;
}

// Both feeds count on the same seq variable through its pointer. The first feed, with step 2 over
// five calls, lets two readings through with seq 1 and 2, and the next feed continues at 3.
TEST(PublishFeed, PublishedReadingsAreCountedOnAcrossFeedsOfTheSameCounter) {
    TRecordingPort port;
    uint64_t seq = 0;
    const TDateTime t = EncodeDateTime({2025, 3, 9, 12, 0, 0, 0});
    {
        TPublishFeed feed(port, 2, &seq);
        for (int i = 0; i < 5; ++i)
            if (feed.CountReading())
                feed.Reading(t, true, "12:00:00.000,60.000,0.000,0.0000");
    }
    TPublishFeed again(port, 1, &seq); // publishing restarted after a settings change
    // Handed over directly, without CountReading, which publishes it all the same.
    again.Reading(t, true, "12:00:00.000,60.000,0.000,0.0000");
    const std::vector<std::string> readings = port.Of(TPublishKind::Reading);
    ASSERT_EQ(readings.size(), 3u);
    // rfind(", ") finds the last key of each payload, which must be the seq with the value i + 1.
    for (std::size_t i = 0; i < readings.size(); ++i)
        EXPECT_EQ(readings[i].substr(readings[i].rfind(", ")),
                  ", \"seq\": " + std::to_string(i + 1) + "}");
    // A feed without a counter (the web view's) sends no "seq".
    TPublishFeed plain(port, 1);
    plain.Reading(t, true, "12:00:00.000,60.000,0.000,0.0000");
    EXPECT_EQ(port.Of(TPublishKind::Reading).back().find("seq"), std::string::npos);
}

// With the clock set at -5.0, an event written at 21:30:05 local time on 03/09/25 goes out as
// 2025-03-10T02:30:05Z, across midnight. With the flag true, the same texts are taken as UTC as
// they stand.
TEST(PublishFeed, AnEventWrittenInLocalTimeGetsItsPickUpInUtc) {
    TManualClock clock(EncodeDateTime({2025, 3, 9, 12, 0, 0, 250}), -5.0);
    SetClock(&clock);
    TRecordingPort port;
    TPublishFeed feed(port, 1);
    feed.Event({"03/09/25", "21:30:05", "21:30:09", "59.940", "", "Under 59.950"}, false);
    feed.Event({"03/09/25", "21:30:05", "21:30:09", "59.940", "", "Under 59.950"}, true);
    SetClock(nullptr);
    const std::vector<std::string> events = port.Of(TPublishKind::Event);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0].find("\"time\": \"2025-03-10T02:30:05.000Z\""), std::string::npos)
        << events[0];
    EXPECT_NE(events[1].find("\"time\": \"2025-03-09T21:30:05.000Z\""), std::string::npos)
        << events[1];
}

// Repeats of the same text are dropped, so six inputs give four messages. A text that comes back
// after a change goes out again.
TEST(PublishFeed, ActiveTextGoesOutOnlyWhenItChanges) {
    TRecordingPort port;
    TPublishFeed feed(port, 1);
    for (const char* text : {"No active triggers", "No active triggers", "Over", "Over",
                             "Over,VT ROC", "No active triggers"})
        feed.ActiveText(text);
    EXPECT_EQ(port.Of(TPublishKind::Active),
              (std::vector<std::string>{"No active triggers", "Over", "Over,VT ROC",
                                        "No active triggers"}));
}

class TriggerBankPublishing : public TriggerFixture {
protected:
    // The feed is attached before any sample, so the first trigger change is already published.
    void SetUp() override {
        TriggerFixture::SetUp();
        FBank->SetPublishFeed(&FFeed);
        OnlyLevelTriggers();
    }
    // Two over-frequency episodes, each long enough to be recorded.
    void TwoOverFrequencyEpisodes() {
        for (int episode = 0; episode < 2; ++episode) {
            for (int i = 0; i < 60; ++i)
                Sample(60.08f);
            for (int i = 0; i < 60; ++i)
                Sample(60.0f);
        }
    }
    // Declared before FFeed, because members are built in declaration order and FFeed is
    // constructed with a reference to FPort.
    TRecordingPort FPort;
    TPublishFeed FFeed{FPort, 1};
};

// Rebuilds each record line's fields from the view row, checks that they join back to the written
// line, and expects one event payload per line in the same order.
TEST_F(TriggerBankPublishing, OneEventMessagePerRecordLineAndTheActiveTextFollows) {
    TwoOverFrequencyEpisodes();
    const std::vector<std::string> lines = TriggerLines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(FView.Rows.size(), 2u);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TTriggerFields fields{FView.Rows[i][0], FView.Rows[i][1], FView.Rows[i][2],
                                    FView.Rows[i][3], FView.Rows[i][4], FView.Rows[i][5]};
        ASSERT_EQ(JoinTriggerFields(fields), lines[i]);
        // The settings here are in UTC: the pick-up's date and time as they stand.
        expected.push_back(EventPayload(fields, RecordStartTime(fields)));
    }
    EXPECT_EQ(FPort.Of(TPublishKind::Event), expected);
    EXPECT_NE(expected[0].find("\"time\": \"2025-03-15T14:02:11.000Z\""), std::string::npos)
        << expected[0];
    EXPECT_EQ(
        FPort.Of(TPublishKind::Active),
        (std::vector<std::string>{"Over", "No active triggers", "Over", "No active triggers"}));
}

// Four active-text messages still arrive, because each episode still switches the text on and off.
TEST_F(TriggerBankPublishing, NothingIsRecordedSoNoEventGoesOutWhileRecordingIsOff) {
    FSettings.FRecordingOff = true;
    TwoOverFrequencyEpisodes();
    EXPECT_TRUE(FPort.Of(TPublishKind::Event).empty());
    EXPECT_EQ(FPort.Of(TPublishKind::Active).size(), 4u); // the status bar still changes
}
