/*
 * Checks the JSON text built for readings and events. A reading comes from a UTC time and a
 * recorded data line, with an optional seq and occurrence at the end. An event comes from six
 * record fields, optionally with a pick-up time. Helpers covered alongside are ISO UTC time text,
 * string escaping and the reading of a record's date and start as a time.
 */
#include "PublishPayload.h"
#include "HourlyRecorder.h"

#include <gtest/gtest.h>

namespace {
// A time on 2025-03-09 at the given hour, minute, second and millisecond.
TDateTime At(int h, int n, int s, int ms) {
    return EncodeDateTime({2025, 3, 9, h, n, s, ms});
}
} // namespace

// The payload of a reading, from its data line as the hourly file gets it.
std::string Reading(TDateTime utc, float f, float v, float D, float R) {
    // Formats the line as the hourly file gets it, so the payload carries the digits written
    // there: for example 60.001f becomes 60.001 and -0.0002f becomes -0.0002.
    return ReadingPayload(utc, THourlyRecorder::FormatDataLine(utc, f, v, D, R));
}

TEST(PublishPayload, ReadingCarriesTheRecordedDigitsAsNumbers) {
    EXPECT_EQ(Reading(At(13, 59, 0, 167), 60.001f, 120.1f, 0.003f, -0.0002f),
              R"({"time": "2025-03-09T13:59:00.167Z", "frequency": 60.001, "voltage": 120.1, )"
              R"("delta": 0.003, "rocof": -0.0002})");
}

TEST(PublishPayload, ReadingWithoutVoltageHasNoVoltageKey) {
    // A voltage of 0 leaves out the voltage key, and the recorded digits keep their trailing
    // zeros, as in 59.960.
    EXPECT_EQ(Reading(At(0, 0, 0, 0), 59.96f, 0, -0.04f, 0),
              R"({"time": "2025-03-09T00:00:00.000Z", "frequency": 59.960, "delta": -0.040, )"
              R"("rocof": 0.0000})");
}

TEST(PublishPayload, TheTimeComesFromTheUtcTimeNotFromTheLine) {
    // The line's stamp of 01:00 is ignored, and the time is the UTC argument's 23:00.
    EXPECT_EQ(ReadingPayload(At(23, 0, 0, 5), "01:00:00.005,59.999,-0.001,0.0001"),
              R"({"time": "2025-03-09T23:00:00.005Z", "frequency": 59.999, "delta": -0.001, )"
              R"("rocof": 0.0001})");
}

TEST(PublishPayload, TimeIsIsoUtcWithMilliseconds) {
    EXPECT_EQ(IsoUtcText(EncodeDateTime({1999, 12, 31, 23, 59, 59, 999})),
              "1999-12-31T23:59:59.999Z");
}

TEST(PublishPayload, EventKeepsTheRecordTextsAndTurnsItsNumbersIntoNumbers) {
    EXPECT_EQ(EventPayload({"03/09/25", "14:00:32", "14:00:44", "-0.041", "-0.0083", "Delta -"}),
              R"({"date": "03/09/25", "start": "14:00:32", "stop": "14:00:44", )"
              R"("delta_f": -0.041, "slope": -0.0083, "type": "Delta -"})");
}

TEST(PublishPayload, EventFieldsThatAreNoNumbersBecomeNull) {
    struct TCase {
        const char* Text;
        const char* Json;
    };
    // "" and "abc" give null. ".5" and "-.25" get a leading zero. "007" and "1." are refused.
    // "1e5" and "60.080" stay exactly as written.
    for (const TCase c : {TCase{"", "null"}, TCase{"abc", "null"}, TCase{".5", "0.5"},
                          TCase{"-.25", "-0.25"}, TCase{"007", "null"}, TCase{"1.", "null"},
                          TCase{"1e5", "1e5"}, TCase{"60.080", "60.080"}})
        EXPECT_NE(EventPayload({"d", "s", "t", c.Text, "", "x"})
                      .find(std::string("\"delta_f\": ") + c.Json + ","),
                  std::string::npos)
            << c.Text;
}

TEST(PublishPayload, StringsAreEscaped) {
    EXPECT_EQ(JsonString("a\"b\\c\x01\xc3\xa9"), "\"a\\\"b\\\\c\\u0001\xc3\xa9\"");
}

TEST(PublishPayload, ALiveReadingClosesWithItsSeq) {
    EXPECT_EQ(ReadingPayload(At(13, 59, 0, 167), "13:59:00.167,60.001,120.1,0.003,-0.0002", 42),
              R"({"time": "2025-03-09T13:59:00.167Z", "frequency": 60.001, "voltage": 120.1, )"
              R"("delta": 0.003, "rocof": -0.0002, "seq": 42})");
}

TEST(PublishPayload, OccurrenceIsSentOnlyForALineThatRepeatsAStamp) {
    const std::string line = "13:59:00.167,60.001,0.003,-0.0002";
    const std::string head =
        R"({"time": "2025-03-09T13:59:00.167Z", "frequency": 60.001, "delta": 0.003, )"
        R"("rocof": -0.0002)";
    // "seq" is written only when nonzero and "occurrence" only when nonzero, seq first. With both
    // zero, the payload simply closes.
    const struct {
        uint64_t Seq;
        uint32_t Occurrence;
        std::string Tail;
    } cases[] = {
        {42, 0, R"(, "seq": 42})"},
        {42, 1, R"(, "seq": 42, "occurrence": 1})"},
        {0, 2, R"(, "occurrence": 2})"}, // a reading sent again from the files has no seq
        {0, 0, "}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadingPayload(At(13, 59, 0, 167), line, c.Seq, c.Occurrence), head + c.Tail)
            << c.Seq << " " << c.Occurrence;
}

TEST(PublishPayload, TheEventsTimeIsItsPickUpInUtcOrNullWhenTheTextsDoNotReadAsOne) {
    const TTriggerFields fields{"03/09/25", "14:00:32", "14:00:44", "-0.041", "-0.0083", "Delta -"};
    EXPECT_EQ(EventPayload(fields, RecordStartTime(fields)),
              R"({"date": "03/09/25", "start": "14:00:32", "stop": "14:00:44", )"
              R"("delta_f": -0.041, "slope": -0.0083, "type": "Delta -", )"
              R"("time": "2025-03-09T14:00:32.000Z"})");
    // The plain payload's last character is its closing brace, so taking the text from that
    // position leaves exactly the added time part and the brace.
    EXPECT_EQ(EventPayload(fields, std::nullopt).substr(EventPayload(fields).size() - 1),
              R"(, "time": null})");
    struct TCase {
        const char* Date;
        const char* Start;
        bool Reads;
    } cases[] = {
        {"12/31/99", "23:59:59", true},
        {"02/29/24", "00:00:00", true},
        {"02/29/25", "00:00:00", false},
        {"13/01/25", "00:00:00", false},
        {"00/01/25", "00:00:00", false},
        {"03/09/25", "24:00:00", false},
        {"03/09/25", "14:60:00", false},
        {"3/9/25", "14:00:00", false},
        {"03-09-25", "14:00:00", false},
        {"03/09/25", "14.00.00", false},
        {"", "", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(RecordStartTime({c.Date, c.Start, "", "", "", ""}).has_value(), c.Reads)
            << c.Date << " " << c.Start;
}
