/*
 * Checks that hourly, stats and histogram file names are built from the date, the hour and the log
 * filename suffix setting, and that directories read from settings end in a separator.
 */
#include "StatsFixture.h"

namespace {
class StatsPathsFixture : public StatsFixture {};
} // namespace

TEST_F(StatsPathsFixture, NamesFromDateHourAndSuffix) {
    // 0.75 of a day is 18:00, which must not change the name.
    const TDateTime day = Day(2026, 4, 20) + 0.75; // a time of day is ignored
    EXPECT_EQ(HourlyBaseName(day, 7), "260420,0700,0,Vavuvava,Ondrix #3,ACME.csv");
    EXPECT_EQ(HourlyFileName(day, 23), DataDir() + "260420,2300,0,Vavuvava,Ondrix #3,ACME.csv");
    EXPECT_EQ(StatsFileName(day), StatsDir() + "26,0,Vavuvava,Ondrix #3,ACME,stats.csv");
    // The year is always two digits: 2009 gives 09.
    EXPECT_EQ(HistFileName(Day(2009, 1, 2)), StatsDir() + "09,0,Vavuvava,Ondrix #3,ACME,hist.csv");
    EXPECT_EQ(DateText(Day(2009, 1, 2) + 0.999), "2009-01-02");

    // Section and key are written in another letter case than read, and the suffix replaces the
    // default one.
    WriteSettings("[files]\r\nLOG FILENAME SUFFIX=0,Here,Box,Co\r\n");
    EXPECT_EQ(HourlyBaseName(Day(2026, 12, 1), 0), "261201,0000,0,Here,Box,Co.csv");
    EXPECT_EQ(StatsBaseName(Day(2026, 12, 1)), "26,0,Here,Box,Co,stats.csv");
}

TEST_F(StatsPathsFixture, DirectoriesEndInASeparator) {
    const struct {
        const char* Stored;
        const char* Dir;
    } cases[] = {{"", ""},
                 {"/srv/grid", "/srv/grid/"},
                 {"/srv/grid/", "/srv/grid/"},
                 {"D:\\Grid\\", "D:\\Grid\\"},
                 {"rel", "rel/"}};
    for (const auto& c : cases) {
        // The file is rewritten in place; the override set in SetUp still points to it.
        WriteWholeFile(FTemp.File("ondrix-stats.ini"),
                       std::string("[Files]\r\ncsv directory=") + c.Stored +
                           "\r\n[Stats]\r\nstats directory=" + c.Stored + "\r\n");
        EXPECT_EQ(GetDataDir(), c.Dir);
        EXPECT_EQ(GetStatsDir(), c.Dir);
    }
}
