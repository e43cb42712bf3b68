/*
 * CheckHealth takes a status and returns Healthy together with a Reason. The reading must be
 * online, present, and younger than a limit that depends on the sample period. The table covers
 * each way to fail, plus ages on either side of the limit.
 */
#include "HealthCheck.h"

#include <gtest/gtest.h>

namespace {

// Times are in days, so one second is 1/86400 of a day. Status sets the last reading that many
// seconds before NowUtc.
constexpr double Second = 1.0 / 86400;

TWebStatus Status(bool online, std::optional<double> ageSeconds, double period = 1.0 / 6) {
    TWebStatus s;
    s.NowUtc = 45000;
    s.Online = online;
    s.SamplePeriodSeconds = period;
    if (ageSeconds) {
        s.Last = TWebReading{};
        s.Last->TimeUtc = s.NowUtc - *ageSeconds * Second;
    }
    return s;
}

TEST(HealthCheck, HealthyOnlyOnlineWithAFreshReading) {
    struct TCase {
        bool Online;
        std::optional<double> Age;
        double Period;
        bool Healthy;
        const char* Reason;
    };
    // The age limit depends on the sample period, so a slower device may have an older reading and
    // still be healthy.
    const TCase cases[] = {
        {true, 0.1, 1.0 / 6, true, ""},
        {true, 2.4, 1.0 / 6, true, ""},              // limit 2.5 s
        {true, 2.6, 1.0 / 6, false, "last reading"}, // just past it
        {true, 4.9, 1.0, true, ""},                  // slow device: limit 5 s
        {false, 0.1, 1.0 / 6, false, "offline"},
        {true, std::nullopt, 1.0 / 6, false, "no reading"},
    };
    for (const TCase& c : cases) {
        const THealth h = CheckHealth(Status(c.Online, c.Age, c.Period));
        EXPECT_EQ(h.Healthy, c.Healthy) << c.Age.value_or(-1);
        // An empty Reason in the table matches anything, because find("") is 0. The next line then
        // makes sure a healthy result carries no reason.
        EXPECT_NE(h.Reason.find(c.Reason), std::string::npos) << h.Reason;
        EXPECT_EQ(h.Healthy, h.Reason.empty());
    }
}

} // namespace
