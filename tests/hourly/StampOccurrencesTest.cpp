/*
 * Tests how occurrences of time stamps are counted: for each line, how many earlier lines of the
 * same file carry the same stamp. LineStampMs turns a line's leading HH:MM:SS.mmm into
 * milliseconds of the day, or -1 if there is none. FileOccurrences applies the rule to a whole
 * file and is compared with CountedByHand, which uses a plain map. TStampOccurrences counts one
 * stamp at a time and reads the file through its callback only when a stamp goes back.
 * CompleteLineStamps takes stamps only from lines that end in a break.
 */
#include "StampOccurrences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string_view> Views(const std::vector<std::string>& lines) {
    return {lines.begin(), lines.end()};
}

// The rule itself, with no shortcut: earlier lines of the file with the same stamp.
std::vector<uint32_t> CountedByHand(const std::vector<int64_t>& stamps) {
    std::vector<uint32_t> occurrences;
    std::map<int64_t, uint32_t> seen;
    for (const int64_t stamp : stamps)
        occurrences.push_back(seen[stamp]++);
    return occurrences;
}

// Formats milliseconds of the day as a line: 1100 becomes "00:00:01.100,50.001,0.000,0.0000".
std::string Line(int64_t ms) {
    char text[40];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d.%03d,50.001,0.000,0.0000",
                  static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                  static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
    return text;
}

} // namespace

TEST(StampOccurrences, LineStampIsMillisecondsOfTheDay) {
    EXPECT_EQ(LineStampMs("00:00:00.000,50.000,0.000,0.0000"), 0);
    // 13:59:07.167 gives ((13 * 60 + 59) * 60 + 7) * 1000 + 167 = 50347167.
    EXPECT_EQ(LineStampMs("13:59:07.167,50.000,230.1,0.000,0.0000"),
              ((13 * 60 + 59) * 60 + 7) * 1000 + 167);
    EXPECT_EQ(LineStampMs("23:59:59.999"), 86399999);
    // Rejected shapes include only two millisecond digits, a comma instead of the dot, a letter in
    // the hour, a header, and a leading byte-order mark.
    for (const char* noStamp :
         {"", "13:59:07.16", "13:59:07,167,50.0", "1x:59:07.167,50.0", "Date,Time,Freq",
          "\xEF\xBB\xBF"
          "13:59:07.167,50.0"})
        EXPECT_EQ(LineStampMs(noStamp), -1) << noStamp;
}

// In "clock set back a second", the second 1100 gets 1 and the second 1200 gets 1, while 200, 1150
// and 1300 are new; lines without a stamp get 0 and do not raise the count of any stamp.
TEST(StampOccurrences, CountsEarlierLinesOfTheFileWithTheSameStamp) {
    const struct {
        const char* Case;
        std::vector<std::string> Lines;
        std::vector<uint32_t> Expected;
    } cases[] = {
        {"rising stamps", {Line(100), Line(200), Line(300)}, {0, 0, 0}},
        {"two in one read", {Line(100), Line(200), Line(200), Line(300)}, {0, 0, 1, 0}},
        {"three in one read", {Line(200), Line(200), Line(200), Line(250)}, {0, 1, 2, 0}},
        {"clock set back a second",
         {Line(1000), Line(1100), Line(1200), Line(200), Line(1100), Line(1150), Line(1200),
          Line(1300)},
         {0, 0, 0, 0, 1, 0, 1, 0}},
        {"set back onto a stamp seen twice",
         {Line(500), Line(500), Line(600), Line(500), Line(600), Line(700), Line(500)},
         {0, 1, 0, 2, 1, 0, 3}},
        {"set back twice",
         {Line(300), Line(400), Line(300), Line(400), Line(300), Line(400)},
         {0, 0, 1, 1, 2, 2}},
        {"lines without a stamp are not counted",
         {Line(100), "garbage", Line(100), "", "12:00", Line(100)},
         {0, 0, 1, 0, 0, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileOccurrences(Views(c.Lines)), c.Expected) << c.Case;
}

TEST(StampOccurrences, ShortcutAgreesWithTheRuleOnLongRunsWithStepsBack) {
    // A fixed seed makes every run repeat the same stamps.
    std::mt19937 random(25);
    for (int run = 0; run < 20; ++run) {
        std::vector<int64_t> stamps;
        std::vector<std::string> lines;
        int64_t t = 0;
        for (int i = 0; i < 2000; ++i) {
            // A roll under 10 steps back by up to 2999 ms, a roll from 10 to 24 keeps the same
            // millisecond, and any other roll moves forward by 1 to 120 ms.
            const int roll = static_cast<int>(random() % 100);
            if (roll < 10)
                t -= static_cast<int64_t>(random() % 3000); // clock set back
            else if (roll >= 25)
                t += 1 + static_cast<int64_t>(random() % 120); // else: the same millisecond
            // Clamping keeps stamps non-negative, because Line cannot format a negative time.
            t = std::max<int64_t>(t, 0);
            stamps.push_back(t);
            lines.push_back(Line(t));
        }
        EXPECT_EQ(FileOccurrences(Views(lines)), CountedByHand(stamps)) << "run " << run;
    }
}

TEST(StampOccurrences, RestartTakesTheLinesAFileAlreadyHolds) {
    int asked = 0;
    std::vector<int64_t> file;
    // The callback counts how often the counter asks for the file's stamps and hands over what has
    // been written so far.
    TStampOccurrences counter([&] {
        ++asked;
        return file;
    });
    // Each stamp passed to Next is then appended to the file, just as a monitor writes its line
    // after counting it.
    const auto next = [&](int64_t stamp) {
        const uint32_t occurrence = counter.Next(stamp);
        file.push_back(stamp);
        return occurrence;
    };

    // The file of the hour a restarted monitor goes on writing.
    file = {100, 200, 200};
    // After the restart with {100, 200, 200}, the stamp 200 already appears twice, so the next 200
    // gets 2.
    counter.Restart(file);
    EXPECT_EQ(next(200), 2u);
    EXPECT_EQ(next(300), 0u);
    EXPECT_EQ(asked, 0) << "stamps that do not go back need no look at the file";
    // 100 goes back below 300, so the counter reads the file once: {100, 200, 200, 200, 300} holds
    // one 100.
    EXPECT_EQ(next(100), 1u);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(next(200), 3u);
    EXPECT_EQ(next(100), 2u);
    EXPECT_EQ(asked, 1) << "the file is looked at once";

    // A new file starts from nothing; one already holding a step back is counted whole.
    file.clear();
    counter.Restart(file);
    EXPECT_EQ(next(100), 0u);
    file = {500, 100, 500};
    counter.Restart(file);
    // The file {500, 100, 500} already holds one 100 and two 500s, so the next 100 gets 1 and the
    // next 500 gets 2.
    EXPECT_EQ(next(100), 1u);
    EXPECT_EQ(next(500), 2u);
    EXPECT_EQ(next(600), 0u);
}

// A last line without a break is left out, a line without a stamp gives nothing, and a lone LF
// ends a line as well as CR LF does.
TEST(StampOccurrences, CompleteLinesOnlyCount) {
    EXPECT_EQ(CompleteLineStamps(Line(100) + "\r\n" + Line(200) + "\r\n" + Line(300)),
              (std::vector<int64_t>{100, 200}));
    EXPECT_EQ(CompleteLineStamps(Line(100) + "\r\nheader\r\n" + Line(200) + "\n"),
              (std::vector<int64_t>{100, 200}));
    EXPECT_EQ(CompleteLineStamps(Line(100)), std::vector<int64_t>{});
    EXPECT_EQ(CompleteLineStamps(""), std::vector<int64_t>{});
}
