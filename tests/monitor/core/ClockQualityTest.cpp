// Reading the kernel's clock discipline, the link delay's distribution and the texts the
// status bar and the status messages show.
#include "ClockStatusText.h"
#include "ClockStepCheck.h"
#include "KernelClockQuality.h"
#include "LinkDelayHistogram.h"

#include <gtest/gtest.h>

#include <sys/timex.h>

namespace {

// Decode works on what ntp_adjtime gives back. Both errors are divided by 1000. The offset is
// taken as microseconds unless STA_NANO is set, then as nanoseconds: 31 gives 0.031, −31000 with
// STA_NANO gives −0.031, and 500 with STA_NANO gives 0.0005. Synchronised is false for a
// TIME_ERROR result or the STA_UNSYNC flag; a pending leap second still counts as synchronised.
// Pps lists the set bits in words, space-separated, in a fixed order.
TEST(KernelClockQualityTest, DecodesWhatNtpAdjtimeAnswers) {
    struct TCase {
        const char* Name;
        int Result, Status;
        long Est, Max, Offset;
        bool Synchronised;
        double OffsetMs;
        const char* Pps;
    };
    const TCase cases[] = {
        {"chrony in step", TIME_OK, STA_PLL, 120, 8250, 31, true, 0.031, ""},
        {"nanosecond offsets", TIME_OK, STA_PLL | STA_NANO, 120, 8250, -31000, true, -0.031, ""},
        {"never synchronised", TIME_ERROR, STA_UNSYNC, 16000000, 16000000, 0, false, 0, ""},
        {"leap second pending", TIME_INS, STA_PLL | STA_INS, 50, 900, 0, true, 0, ""},
        {"unsync flag without an error result", TIME_OK, STA_UNSYNC, 50, 900, 0, false, 0, ""},
        {"GPS pulse", TIME_OK, STA_PPSSIGNAL | STA_PPSTIME | STA_PPSFREQ | STA_NANO, 1, 2, 500,
         true, 0.0005, "signal time freq"},
        {"PPS lost its lock", TIME_ERROR, STA_PPSSIGNAL | STA_PPSJITTER | STA_PPSERROR, 1, 2, 0,
         false, 0, "signal jitter error"},
    };
    for (const TCase& c : cases) {
        const TClockQuality q =
            TKernelClockQuality::Decode(c.Result, c.Status, c.Est, c.Max, c.Offset);
        EXPECT_TRUE(q.Readable) << c.Name;
        EXPECT_EQ(q.Synchronised, c.Synchronised) << c.Name;
        EXPECT_DOUBLE_EQ(q.EstimatedErrorMs, static_cast<double>(c.Est) / 1000) << c.Name;
        EXPECT_DOUBLE_EQ(q.MaximumErrorMs, static_cast<double>(c.Max) / 1000) << c.Name;
        EXPECT_DOUBLE_EQ(q.OffsetMs, c.OffsetMs) << c.Name;
        EXPECT_EQ(q.Pps, c.Pps) << c.Name;
    }
}

// Whatever this machine's clock is doing, reading it works and gives figures that make sense.
TEST(KernelClockQualityTest, ReadsThisMachinesKernel) {
    // Reads this machine's kernel, so it checks only figures that hold in any state. The panel
    // must say "not synchronised" exactly when the clock is not.
    const TClockQuality q = TKernelClockQuality().Read();
    ASSERT_TRUE(q.Readable) << q.Error;
    EXPECT_GE(q.EstimatedErrorMs, 0);
    EXPECT_GE(q.MaximumErrorMs, 0);
    EXPECT_LE(q.MaximumErrorMs, 16000.0) << "the kernel caps it at 16 s";
    const std::string panel = ClockPanelText(q);
    EXPECT_EQ(panel == "Clock not synchronised", !q.Synchronised) << panel;
}

// Check takes the wall clock and the monotonic clock, both in microseconds. A step is the wall
// clock's move minus the monotonic move, reported only beyond 100000 µs either way; exactly 100000
// is not a step. The first check has nothing to compare with. After a step the new offset becomes
// the base, so the step is reported once.
TEST(ClockStepCheckTest, OnlyJumpsBeyond100MsBetweenTwoChecksCount) {
    struct TCase {
        int64_t WallMoveUs; // beyond the monotonic clock's own move
        int64_t Reported;
    };
    const TCase cases[] = {
        {0, 0},           {20000, 0},         {-20000, 0},        {100000, 0},
        {100001, 100001}, {-100001, -100001}, {2000000, 2000000}, {-500000, -500000}};
    for (const TCase& c : cases) {
        TClockStepCheck check;
        EXPECT_EQ(check.Check(1'700'000'000'000'000 + 5'000'000'000, 42), 0) << "the first check";
        EXPECT_EQ(check.Check(1'700'000'000'000'000 + 5'000'000'000 + 1000 + c.WallMoveUs, 1042),
                  c.Reported)
            << c.WallMoveUs;
        EXPECT_EQ(check.Check(1'700'000'000'000'000 + 5'000'000'000 + 2000 + c.WallMoveUs, 2042), 0)
            << "a step is reported once";
    }
}

// Held up for 161 ms between its two reads (seen on a loaded machine): the check suspects
// a step, the second look finds none, and the next check does not report the way back.
TEST(ClockStepCheckTest, AThreadHeldUpBetweenTheReadsIsNoStep) {
    // Check's 161 ms is only suspected. Confirm, with fresh reads, finds the offset back where it
    // began and returns 0. Because the base did not move to the suspected offset, the next Check
    // sees no step back. A real 2 s step is reported by Check and again by Confirm.
    TClockStepCheck check;
    const int64_t wall = 1'765'000'000'000'000;
    EXPECT_EQ(check.Check(wall, 0), 0);
    EXPECT_EQ(check.Check(wall + 161'000, 0), 161'000) << "suspected";
    EXPECT_EQ(check.Confirm(wall + 161'010, 161'010), 0) << "not confirmed";
    EXPECT_EQ(check.Check(wall + 162'000, 162'000), 0) << "no step back";
    // A real step is confirmed.
    EXPECT_EQ(check.Check(wall + 2'163'000, 163'000), 2'000'000);
    EXPECT_EQ(check.Confirm(wall + 2'163'010, 163'010), 2'000'000);
}

// Values are in microseconds and figures in milliseconds. In order, values 1 to 989 are 25 µs and
// the 990th is 12000 µs, so P50 is 0.025 and P99 is 12.0.
TEST(LinkDelayHistogramTest, PercentilesAndMaximum) {
    TLinkDelayHistogram h;
    EXPECT_EQ(h.Figures().Count, 0);
    for (int i = 1; i <= 1000; ++i)
        h.Add(i < 990 ? 25 : 12000); // 989 fast packets, 11 held up
    const TLinkDelayFigures f = h.Figures();
    EXPECT_EQ(f.Count, 1000);
    EXPECT_DOUBLE_EQ(f.P50Ms, 0.025);
    EXPECT_DOUBLE_EQ(f.P99Ms, 12.0) << "the 990th value is a held-up one";
    EXPECT_DOUBLE_EQ(f.MaxMs, 12.0);

    // Every value lands in a bucket whose upper end is at most 1/32 above it.
    for (int64_t us : {31LL, 32LL, 33LL, 1000LL, 16000LL, 999999LL, 60000000LL}) {
        TLinkDelayHistogram one;
        one.Add(us);
        one.Add(us + 1000000000); // beyond two minutes: the last bucket
        const double p50Us = one.Figures().P50Ms * 1000;
        EXPECT_GE(p50Us, static_cast<double>(us)) << us;
        EXPECT_LE(p50Us, static_cast<double>(us) * (1 + 1.0 / 32)) << us;
    }
    // Clear resets both the count and the maximum.
    h.Clear();
    EXPECT_EQ(h.Figures().Count, 0);
    EXPECT_EQ(h.Figures().MaxMs, 0);
}

TEST(ClockStatusTextTest, PanelRoundsTheErrorUp) {
    struct TCase {
        bool Synchronised;
        double EstimatedMs;
        const char* Text;
    };
    const TCase cases[] = {
        {true, 3.0, "Clock \u00b13 ms"},       {true, 2.01, "Clock \u00b13 ms"},
        {true, 0.13, "Clock \u00b10.2 ms"},    {true, 0.0, "Clock \u00b10.1 ms"},
        {true, 0.1, "Clock \u00b10.1 ms"},     {true, 250.4, "Clock \u00b1251 ms"},
        {false, 0.5, "Clock not synchronised"}};
    for (const TCase& c : cases) {
        TClockQuality q;
        q.Readable = true;
        q.Synchronised = c.Synchronised;
        q.EstimatedErrorMs = c.EstimatedMs;
        EXPECT_EQ(ClockPanelText(q), c.Text) << c.EstimatedMs;
    }
}

// Figures that are not known become JSON null, while pps stays an empty string. Numbers have three
// decimals and times are UTC with milliseconds and Z. LinkDelay's fields are packets, then p50,
// p99 and max.
TEST(ClockStatusTextTest, JsonHasNullsForWhatIsNotKnown) {
    TClockStatus unknown;
    unknown.Quality.Error = "ntp_adjtime failed";
    EXPECT_EQ(ClockStatusJson(unknown),
              R"({"synchronised": false, "estimated_error_ms": null, "maximum_error_ms": null, )"
              R"("offset_ms": null, "pps": "", "read_at": null, "last_step_ms": null, )"
              R"("last_step_at": null, "link_delay_ms": null})");
    TClockStatus s;
    s.Quality.Readable = true;
    s.Quality.Synchronised = true;
    s.Quality.EstimatedErrorMs = 0.512;
    s.Quality.MaximumErrorMs = 8.25;
    s.Quality.OffsetMs = -0.031;
    s.Quality.Pps = "signal time";
    s.QualityReadUtc = EncodeDateTime({2025, 3, 9, 14, 0, 0, 250});
    s.Stepped = true;
    s.LastStepMs = -500;
    s.LastStepUtc = EncodeDateTime({2025, 3, 9, 13, 59, 1, 0});
    s.LinkDelay = {21600, 0.012, 0.14, 2.051};
    EXPECT_EQ(
        ClockStatusJson(s),
        R"({"synchronised": true, "estimated_error_ms": 0.512, "maximum_error_ms": 8.250, )"
        R"("offset_ms": -0.031, "pps": "signal time", "read_at": "2025-03-09T14:00:00.250Z", )"
        R"("last_step_ms": -500.000, "last_step_at": "2025-03-09T13:59:01.000Z", )"
        R"("link_delay_ms": {"p50": 0.012, "p99": 0.140, "max": 2.051, "packets": 21600}})");
}

} // namespace
