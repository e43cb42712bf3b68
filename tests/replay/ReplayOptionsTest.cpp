/*
 * Tests ParseReplayOptions on the replay tool's command line. It covers a full set of options, the
 * job count left unset, an error naming each kind of mistake, and a usage text that names each
 * bad-input rule. The Parse helper turns the result into an optional, so a failed parse is empty
 * and its message stays in error.
 */
#include "ReplayOptions.h"

#include "DateTime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The error text is copied whether or not the parse succeeded; the options come back only on
// success.
std::optional<TReplayOptions> Parse(std::vector<std::string> args, std::string& error) {
    auto parsed = ParseReplayOptions(args);
    error = parsed.Error;
    return parsed.Ok() ? std::optional<TReplayOptions>(std::move(parsed.Options)) : std::nullopt;
}
} // namespace

TEST(ReplayOptionsTest, AFullCommandLine) {
    std::string error;
    const auto options = Parse({"--ini", "o.ini", "--from", "2025-03-01", "--to", "2025-03-31",
                                "--out", "out", "--set", "Delta 1/Threshold=0.02,0.03", "--start",
                                "2025-03-01T00:00:00Z", "--jobs", "3", "data", "more.csv"},
                               error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->IniPath, "o.ini");
    // Day values are milliseconds: the encoded date in days times MsPerDay, rounded to the nearest
    // whole number.
    EXPECT_EQ(*options->FromDayMs, std::llround(EncodeDate(2025, 3, 1) * MsPerDay));
    EXPECT_EQ(*options->ToDayMs, std::llround(EncodeDate(2025, 3, 31) * MsPerDay));
    // A --start at midnight UTC of the --from day gives the same millisecond value, so both are on
    // one clock.
    EXPECT_EQ(*options->StartMs, *options->FromDayMs);
    EXPECT_EQ(options->OutDir, "out");
    EXPECT_EQ(options->Jobs, 3u);
    // One --set with two values is one sweep entry, not two.
    ASSERT_EQ(options->Sweep.size(), 1u);
    // Every argument that no option takes is a source, kept in the order given.
    EXPECT_EQ(options->Sources, (std::vector<std::string>{"data", "more.csv"}));
}

TEST(ReplayOptionsTest, JobsDefaultToTheCores) {
    std::string error;
    const auto options = Parse({"--ini", "o.ini", "data"}, error);
    ASSERT_TRUE(options) << error;
    // Without --jobs the count stays 0, which differs from an explicit --jobs 0; that is rejected
    // below.
    EXPECT_EQ(options->Jobs, 0u);
}

// Each case must fail, and its message must contain the fragment that names the mistake. The cases
// are a missing --ini or source, an option without a value, a date not zero-padded, --to before
// --from, a bad --start, a --set key without its section, an unknown option, and a job count that
// is zero, not a number or too large.
TEST(ReplayOptionsTest, MistakesAreNamed) {
    const struct {
        std::vector<std::string> Args;
        const char* Message;
    } cases[] = {
        {{"data"}, "--ini"},
        {{"--ini", "o.ini"}, "SOURCE"},
        {{"--ini"}, "--ini needs a value"},
        {{"--ini", "o.ini", "--from", "2025-3-1", "d"}, "--from 2025-3-1"},
        {{"--ini", "o.ini", "--from", "2025-03-02", "--to", "2025-03-01", "d"}, "after"},
        {{"--ini", "o.ini", "--start", "yesterday", "d"}, "--start yesterday"},
        {{"--ini", "o.ini", "--set", "Threshold=1", "d"}, "SECTION/KEY"},
        {{"--ini", "o.ini", "--fast", "d"}, "--fast"},
        {{"--ini", "o.ini", "--jobs", "0", "d"}, "--jobs 0"},
        {{"--ini", "o.ini", "--jobs", "many", "d"}, "--jobs many"},
        {{"--ini", "o.ini", "--jobs", "99999", "d"}, "--jobs 99999"},
        {{"--ini", "o.ini", "d", "--jobs"}, "--jobs needs a value"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.Args, error)) << c.Message;
        // Only a fragment is checked, so the rest of the wording may change freely.
        EXPECT_NE(error.find(c.Message), std::string::npos) << error;
    }
}

TEST(ReplayOptionsTest, HelpNamesEveryBadInputRule) {
    std::string error;
    // --help succeeds with Help set even though --ini, otherwise required, is absent.
    EXPECT_TRUE(Parse({"--help"}, error)->Help);
    const std::string usage = ReplayUsage();
    for (const char* rule : {"byte-order mark", "CR LF", "bad line", "20..100 Hz", "repeated",
                             "backwards", "gap", "--set", "--start"})
        EXPECT_NE(usage.find(rule), std::string::npos) << rule;
}
