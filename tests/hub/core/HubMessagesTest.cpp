// A reading's occurrence as the three kinds of reading messages carry it.
#include "HubMessages.h"
#include "JsonReader.h"

#include <gtest/gtest.h>

namespace {

// Head is a reading object left open, with no seq and no occurrence, so each case closes it with
// its own tail.
const char* const Head =
    R"({"time": "2026-12-14T10:00:00.167Z", "frequency": 50.012, "delta": 0.001, "rocof": 0.0)";

} // namespace

TEST(HubMessages, AReadingKeepsItsOccurrenceAndZeroWhenItHasNone) {
    // Each case pairs a tail with whether ReadReading must accept it and, if it does, the
    // occurrence it must leave. Only an absent or null occurrence, or a plain whole number from 0
    // to 32767, is accepted. 32768, an integer too large for 64 bits, a negative, a fraction,
    // exponent form and a string are each refused.
    const struct {
        const char* Tail;
        bool Accepted;
        uint16_t Occurrence;
    } cases[] = {
        {"}", true, 0},
        {R"(, "seq": 7})", true, 0},
        {R"(, "seq": 7, "occurrence": 1})", true, 1},
        {R"(, "occurrence": 0})", true, 0},
        {R"(, "occurrence": null})", true, 0},
        {R"(, "occurrence": 32767})", true, 32767},
        {R"(, "occurrence": 32768})", false, 0},
        {R"(, "occurrence": 18446744073709551617})", false, 0},
        {R"(, "occurrence": -1})", false, 0},
        {R"(, "occurrence": 1.5})", false, 0},
        {R"(, "occurrence": 1e2})", false, 0},
        {R"(, "occurrence": "2"})", false, 0},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(Head) + c.Tail;
        const std::optional<TJsonValue> json = ReadJson(text);
        ASSERT_TRUE(json) << text;
        THubReading reading;
        // Presetting 9 shows that an accepted reading with no occurrence, or a null one, resets it
        // to 0 rather than keeping the old value.
        reading.Occurrence = 9; // whatever a reused reading held before
        const std::optional<THubRefusal> refusal = ReadReading(*json, true, reading);
        // The refusal is empty exactly when the reading is accepted, so its negation must equal
        // Accepted.
        EXPECT_EQ(!refusal, c.Accepted) << text;
        if (c.Accepted)
            EXPECT_EQ(reading.Occurrence, c.Occurrence) << text;
        else
            EXPECT_EQ(refusal->Kind, THubBadInput::BadField) << text;
    }
}

TEST(HubMessages, BatchesAndBackfillRepliesCarryEachReadingsOccurrence) {
    // The three readings carry no occurrence, then 1, then 2, so the i-th reading's occurrence
    // must equal i in both the batch and the backfill reply.
    const std::string readings = std::string("[") + Head + R"(, "seq": 1}, )" + Head +
                                 R"(, "seq": 2, "occurrence": 1}, )" + Head +
                                 R"(, "seq": 3, "occurrence": 2}])";
    THubReadingsBatch batch;
    ASSERT_FALSE(
        ReadReadingsBatch(*ReadJson(R"({"run": "r1", "readings": )" + readings + "}"), batch));
    ASSERT_EQ(batch.Readings.size(), 3u);
    THubBackfillReply reply;
    ASSERT_FALSE(
        ReadBackfillReply(*ReadJson(R"({"id": "hub-1", "readings": )" + readings + "}"), reply));
    ASSERT_EQ(reply.Readings.size(), 3u);
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(batch.Readings[i].Occurrence, i);
        EXPECT_EQ(reply.Readings[i].Occurrence, i);
        // Both readers parse the same time text, so the times must match as well as the
        // occurrences.
        EXPECT_EQ(batch.Readings[i].TimeMs, reply.Readings[i].TimeMs);
    }
}
