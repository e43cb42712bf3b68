#include "UnconfirmedReadings.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t T0 = 1765736400000; // 2025-12-14T18:20:00.000Z

} // namespace

// A round trip vouches only for what was written before it was sent: readings written
// while it was under way stay unconfirmed.
TEST(UnconfirmedReadings, AnAnswerConfirmsTheReadingsWrittenBeforeItsQuestionOnly) {
    TUnconfirmedReadings ledger;
    for (int i = 0; i < 5; ++i)
        ledger.Written(T0 + i * 100);
    const TUnconfirmedReadings::TMark ping = ledger.Mark();
    for (int i = 5; i < 8; ++i)
        ledger.Written(T0 + i * 100);
    ledger.Confirm(ping);
    EXPECT_EQ(ledger.Waiting(), 3u);

    const auto loss = ledger.TakeLoss();
    ASSERT_TRUE(loss);
    EXPECT_EQ(loss->Count, 3u);
    EXPECT_EQ(loss->FirstUtcMs, T0 + 500);
    EXPECT_EQ(loss->LastUtcMs, T0 + 700);
    EXPECT_FALSE(ledger.TakeLoss()) << "a loss is told once";
}

TEST(UnconfirmedReadings, NothingIsLostWhenTheLastAnswerCameAfterTheLastReading) {
    TUnconfirmedReadings ledger;
    EXPECT_FALSE(ledger.TakeLoss());
    ledger.Written(T0);
    ledger.Written(T0 + 100);
    ledger.Confirm(ledger.Mark());
    EXPECT_FALSE(ledger.TakeLoss());
}

// An acknowledgement that arrives late (a message sent again after a reconnect) must not
// confirm readings written on the new connection.
TEST(UnconfirmedReadings, AnOldMarkNeverConfirmsLaterReadings) {
    TUnconfirmedReadings ledger;
    ledger.Written(T0);
    const TUnconfirmedReadings::TMark old = ledger.Mark();
    ASSERT_TRUE(ledger.TakeLoss());
    ledger.Written(T0 + 1000);
    ledger.Confirm(old);
    const auto loss = ledger.TakeLoss();
    ASSERT_TRUE(loss);
    EXPECT_EQ(loss->Count, 1u);
    EXPECT_EQ(loss->FirstUtcMs, T0 + 1000);
}

TEST(UnconfirmedReadings, TheRangeCoversReadingsAClockStepPutOutOfOrder) {
    TUnconfirmedReadings ledger;
    ledger.Written(T0 + 5000);
    ledger.Written(T0 + 1000);
    ledger.Written(T0 + 3000);
    const auto loss = ledger.TakeLoss();
    ASSERT_TRUE(loss);
    EXPECT_EQ(loss->FirstUtcMs, T0 + 1000);
    EXPECT_EQ(loss->LastUtcMs, T0 + 5000);
}

TEST(UnconfirmedReadings, TimesAreWrittenAsIsoUtcWithMilliseconds) {
    const struct {
        int64_t UtcMs;
        const char* Text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {T0 + 7, "2025-12-14T18:20:00.007Z"},
        {951782400999, "2000-02-29T00:00:00.999Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UtcMsText(c.UtcMs), c.Text) << c.UtcMs;
}
