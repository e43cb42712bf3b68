// Checking backfill requests: what is answered, what is refused and why, and the
// messages of the answer.
#include "BackfillRequest.h"
#include "DateTime.h"

#include <gtest/gtest.h>

namespace {

// Builds the expected instants from calendar fields through the DateTime helpers, so every
// expectation here is written as a date rather than as a raw millisecond count.
int64_t Ms(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0) {
    return DateTimeToUnixMs(EncodeDateTime({year, month, day, hour, minute, second, ms}));
}

// The site's clock for every check below is 10:00 on 14 December 2026. The 7-day limit and the few
// seconds allowed ahead are measured from it.
const int64_t Now = Ms(2026, 12, 14, 10, 0);

} // namespace

// Accepted forms: a fraction of one to three digits scaled to milliseconds (".5" gives 500, ".05"
// gives 50), a zone of Z or +00:00, a lowercase t and z, and 29 February in a leap year.
TEST(BackfillRequest, IsoTimesInUtcAreRead) {
    struct TCase {
        const char* Text;
        int64_t Ms;
    } cases[] = {
        {"2026-12-14T10:00:00.167Z", Ms(2026, 12, 14, 10, 0, 0, 167)},
        {"2026-12-14T10:00:00Z", Ms(2026, 12, 14, 10, 0)},
        {"2026-12-14T10:00:00.5Z", Ms(2026, 12, 14, 10, 0, 0, 500)},
        {"2026-12-14T10:00:00.05+00:00", Ms(2026, 12, 14, 10, 0, 0, 50)},
        {"2026-12-14t10:00:00.1z", Ms(2026, 12, 14, 10, 0, 0, 100)},
        {"2024-02-29T23:59:59.999Z", Ms(2024, 2, 29, 23, 59, 59, 999)},
    };
    for (const TCase& c : cases) {
        const auto ms = ParseRequestTimeMs(c.Text);
        ASSERT_TRUE(ms) << c.Text;
        EXPECT_EQ(*ms, c.Ms) << c.Text;
    }
    // Refused: text with no time or no zone, four fraction digits, a dot with no digits, any
    // offset other than zero, a space in place of T, a month, hour or minute out of range, 29
    // February in 2025, trailing text, an instant before 1970 and the form without separators.
    for (const char* bad :
         {"", "2026-12-14", "2026-12-14t10:00:00+00:00x", "2026-12-14T10:00:00",
          "2026-12-14T10:00:00.1234Z", "2026-12-14T10:00:00.Z", "2026-12-14T10:00:00+01:00",
          "2026-12-14 10:00:00Z", "2026-13-01T00:00:00Z", "2025-02-29T00:00:00Z",
          "2026-12-14T24:00:00Z", "2026-12-14T10:60:00Z", "2026-12-14T10:00:00Zjunk",
          "1969-12-31T23:59:59Z", "20261214T100000Z"})
        EXPECT_FALSE(ParseRequestTimeMs(bad)) << bad;
}

// The id is given back whenever it could be read, even when the rest is refused, so a refusal can
// name its request. A number or an empty string counts as no id. The limits sit between the pairs
// of cases: exactly 7 days ("w") passes and 1 ms more ("big") fails. A "to" 4 s ahead ("s") passes
// and 5.001 s ahead ("f") fails.
TEST(BackfillRequest, EachRequestIsAnsweredOrRefusedWithItsReason) {
    struct TCase {
        const char* Payload;
        const char* Id;    // nullptr: no id could be read
        const char* Error; // nullptr: answered
    } cases[] = {
        {R"({"id": "g1", "from": "2026-12-14T09:00:00.000Z", "to": "2026-12-14T09:30:00.000Z"})",
         "g1", nullptr},
        // Up to 7 days, and up to a few seconds ahead of the site's clock.
        {R"({"id":"w","from":"2026-12-07T10:00:00Z","to":"2026-12-14T10:00:00Z"})", "w", nullptr},
        {R"({"id":"s","from":"2026-12-14T09:00:00Z","to":"2026-12-14T10:00:04.000Z"})", "s",
         nullptr},
        {R"({"to":"2026-12-14T09:30:00Z","from":"2026-12-14T09:00:00Z","id":"order","x":[1]})",
         "order", nullptr},
        // A key sent twice counts with its later value.
        {R"({"id":"one","from":"2026-12-14T09:00:00Z","to":"2026-12-14T09:30:00Z","id":"two"})",
         "two", nullptr},
        {"not json", nullptr, "the request is not a JSON object"},
        {R"({"id": "g1", "from": "2026-12-14T09:00:00Z")", nullptr,
         "the request is not a JSON object"},
        {R"(["g1"])", nullptr, "the request is not a JSON object"},
        {R"({"from":"2026-12-14T09:00:00Z","to":"2026-12-14T09:30:00Z"})", nullptr,
         "the request has no \"id\" text"},
        {R"({"id":7,"from":"2026-12-14T09:00:00Z","to":"2026-12-14T09:30:00Z"})", nullptr,
         "the request has no \"id\" text"},
        {R"({"id":"","from":"2026-12-14T09:00:00Z","to":"2026-12-14T09:30:00Z"})", nullptr,
         "the request has no \"id\" text"},
        {R"({"id":"m","to":"2026-12-14T09:30:00Z"})", "m",
         "\"from\" is missing or not an ISO-8601 UTC time such as \"2026-12-14T10:00:00.000Z\""},
        {R"({"id":"n","from":"2026-12-14T09:00:00Z","to":1765703400000})", "n",
         "\"to\" is missing or not an ISO-8601 UTC time such as \"2026-12-14T10:00:00.000Z\""},
        {R"({"id":"e","from":"2026-12-14T09:30:00Z","to":"2026-12-14T09:30:00Z"})", "e",
         "\"from\" is not before \"to\""},
        {R"({"id":"r","from":"2026-12-14T09:30:00Z","to":"2026-12-14T09:00:00Z"})", "r",
         "\"from\" is not before \"to\""},
        {R"({"id":"big","from":"2026-12-07T09:59:59.999Z","to":"2026-12-14T10:00:00Z"})", "big",
         "the range is longer than 7 days"},
        {R"({"id":"f","from":"2026-12-14T09:00:00Z","to":"2026-12-14T10:00:05.001Z"})", "f",
         "the range reaches into the future"},
    };
    // Pads an otherwise valid request with MaxBackfillRequestBytes characters, so it is over the
    // limit whatever the rest adds. The expected message names 1024 bytes.
    const std::string huge = R"({"id": "h", "from": "2026-12-14T09:00:00Z", "to": )"
                             R"("2026-12-14T09:30:00Z", "pad": ")" +
                             std::string(MaxBackfillRequestBytes, 'x') + "\"}";
    const TBackfillCheck tooLong = CheckBackfillRequest(huge, Now);
    EXPECT_FALSE(tooLong.Request);
    // An over-long payload is refused before it is parsed, so its id, readable as it is, is not
    // given back.
    EXPECT_FALSE(tooLong.Id) << "not even looked at";
    EXPECT_EQ(tooLong.Error, "the request is longer than 1024 bytes");
    for (const TCase& c : cases) {
        const TBackfillCheck check = CheckBackfillRequest(c.Payload, Now);
        EXPECT_EQ(check.Id.has_value(), c.Id != nullptr) << c.Payload;
        if (c.Id && check.Id) {
            EXPECT_EQ(*check.Id, c.Id) << c.Payload;
        }
        // A refusal must carry no request and exactly the expected reason. An answered case must
        // carry a request with the same id and a range whose start is before its end.
        if (c.Error) {
            EXPECT_FALSE(check.Request) << c.Payload;
            EXPECT_EQ(check.Error, c.Error) << c.Payload;
        } else {
            ASSERT_TRUE(check.Request) << c.Payload << ": " << check.Error;
            EXPECT_EQ(check.Request->Id, c.Id);
            EXPECT_LT(check.Request->FromMs, check.Request->ToMs);
        }
    }
    // The loop checks only that FromMs < ToMs. Here the first case's bounds are checked exactly,
    // with ".000Z" giving whole minutes.
    const TBackfillCheck one = CheckBackfillRequest(cases[0].Payload, Now);
    ASSERT_TRUE(one.Request);
    EXPECT_EQ(one.Request->FromMs, Ms(2026, 12, 14, 9, 0));
    EXPECT_EQ(one.Request->ToMs, Ms(2026, 12, 14, 9, 30));
}

// A refusal carries the id as a JSON string with its quote escaped, or null when none was read.
// The batch start, the readings joined and BackfillBatchEnd together make one JSON object.
TEST(BackfillRequest, AnswersAreJsonWithTheIdQuoted) {
    EXPECT_EQ(BackfillErrorPayload(std::nullopt, "bad"), R"({"id": null, "error": "bad"})");
    EXPECT_EQ(BackfillErrorPayload(std::string("a\"b"), "busy"),
              R"({"id": "a\"b", "error": "busy"})");
    EXPECT_EQ(BackfillEndPayload("g1", 1234), R"({"id": "g1", "count": 1234})");
    EXPECT_EQ(BackfillBatchStart("g1") + "{}" + BackfillBatchEnd,
              R"({"id": "g1", "readings": [{}]})");
}
