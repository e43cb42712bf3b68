/*
 * Tests ReadJson, which builds a whole value tree. Objects keep their members in order in Members,
 * arrays keep Items, and scalars keep their text together with a kind. Find looks up a member by
 * name. Later tests require the input to be exactly one value, refuse nesting beyond MaxJsonDepth
 * even at 100000 levels, and feed cut, edited and random text to check that the reader never
 * crashes.
 */
#include "JsonReader.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(JsonReaderTest, NumbersKeepTheirTextAsSent) {
    // Number text is kept as sent, trailing zeros and exponent case included, so "50.000" is not
    // shortened.
    const auto json = ReadJson(R"({"f": 50.000, "v": -0.0020, "e": 1.5E+3, "z": 0, "n": null})");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->Find("f")->Text, "50.000");
    EXPECT_EQ(json->Find("v")->Text, "-0.0020");
    EXPECT_EQ(json->Find("e")->Text, "1.5E+3");
    EXPECT_EQ(json->Find("z")->Text, "0");
    EXPECT_TRUE(json->Find("n")->IsNull());
    // An absent name gives nullptr, which is not the same as a member holding null.
    EXPECT_EQ(json->Find("missing"), nullptr);
}

TEST(JsonReaderTest, ObjectMembersComeOutInOrderByKind) {
    const auto json =
        ReadJson(" {\"id\" : \"a\\\"b\", \"n\": -1.5e3, \"t\": true, \"f\": false, \"z\": null,"
                 " \"list\": [1, {\"x\": [ ]}], \"o\": {}, \"id\": \"\"}\r\n");
    ASSERT_TRUE(json);
    ASSERT_TRUE(json->IsObject());
    ASSERT_EQ(json->Members.size(), 8u);
    EXPECT_EQ(json->Members[0].Name, "id");
    EXPECT_EQ(json->Members[7].Name, "id");
    EXPECT_EQ(json->Members[7].Value.Text, "");
    // Find stops at the first member named id, while Members[7] still holds the later empty one.
    EXPECT_EQ(json->Find("id")->Text, "a\"b") << "the first of a repeated name";
    EXPECT_TRUE(json->Find("id")->IsString());
    EXPECT_TRUE(json->Find("n")->IsNumber());
    EXPECT_EQ(json->Find("n")->Text, "-1.5e3");
    EXPECT_EQ(json->Find("t")->Kind, TJsonValue::TKind::Bool);
    EXPECT_TRUE(json->Find("t")->BoolValue);
    EXPECT_FALSE(json->Find("f")->BoolValue);
    EXPECT_TRUE(json->Find("z")->IsNull());
    const TJsonValue* list = json->Find("list");
    ASSERT_TRUE(list->IsArray());
    ASSERT_EQ(list->Items.size(), 2u);
    EXPECT_EQ(list->Items[0].Text, "1");
    ASSERT_TRUE(list->Items[1].IsObject());
    EXPECT_TRUE(list->Items[1].Find("x")->IsArray());
    EXPECT_TRUE(list->Items[1].Find("x")->Items.empty());
    EXPECT_TRUE(json->Find("o")->IsObject());
    EXPECT_TRUE(json->Find("o")->Members.empty());
}

TEST(JsonReaderTest, StringsAreDecoded) {
    const auto json = ReadJson(R"(["a\"b\\c\/\n", "\u00e9\ud83d\ude00", "caf\u00E9"])");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->Items[0].Text, "a\"b\\c/\n");
    EXPECT_EQ(json->Items[1].Text, "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(json->Items[2].Text, "caf\xC3\xA9");
}

TEST(JsonReaderTest, RefusesWhatIsNotExactlyOneValue) {
    // Refused: empty or blank input, unbalanced brackets, trailing commas, unquoted keys,
    // malformed numbers including NaN and Infinity, and cut literals and strings. Also refused are
    // bad escapes and surrogates, a raw tab, and any text after the first complete value.
    for (const char* text : {"",
                             " ",
                             "{",
                             "}",
                             "[1,]",
                             "{\"a\":1,}",
                             "{\"a\" 1}",
                             "{a:1}",
                             "01",
                             "1.",
                             ".5",
                             "-",
                             "1e",
                             "+1",
                             "NaN",
                             "Infinity",
                             "tru",
                             "nul",
                             "\"abc",
                             "\"a\\x\"",
                             "\"\\u12\"",
                             "\"\\udc00\"",
                             "\"\\ud800x\"",
                             "\"tab\there\"",
                             "1 2",
                             "{} {}",
                             "[1] x",
                             "{\"a\":1}}",
                             "{'a': 1}",
                             "{\"a\": [1 2]}",
                             "{\"a\": {\"b\"}}"})
        EXPECT_FALSE(ReadJson(text)) << text;
    // The explicit length makes the NUL part of the input instead of ending the literal.
    EXPECT_FALSE(ReadJson(std::string("{\"a\": 1}\0", 9))) << "a NUL after the value";
}

TEST(JsonReaderTest, DeepNestingIsRefusedNotRecursedInto) {
    EXPECT_TRUE(ReadJson(std::string(10, '[') + std::string(10, ']')));
    // Exactly MaxJsonDepth nested arrays are accepted and one more is refused, so the limit counts
    // array levels from one.
    EXPECT_TRUE(ReadJson(std::string(MaxJsonDepth, '[') + std::string(MaxJsonDepth, ']')));
    EXPECT_FALSE(ReadJson(std::string(MaxJsonDepth + 1, '[') + std::string(MaxJsonDepth + 1, ']')));
    // Far deeper input, balanced or never closed, must be refused rather than crash.
    EXPECT_FALSE(ReadJson(std::string(100000, '[') + std::string(100000, ']')));
    EXPECT_FALSE(ReadJson(std::string(100000, '[')));
}

// Every cut of a site's message short of its end is refused, and random bytes, random
// edits of a real message and random cuts never crash the reader.
TEST(JsonReaderTest, TruncatedAndRandomInputNeverCrashes) {
    // A two-reading message, with no voltage and a null delta in the second reading, seeds the
    // cuts and edits.
    const std::string message =
        R"({"run": "r-1", "readings": [{"time": "2026-12-14T10:00:00.167Z", "frequency": 50.012,)"
        R"( "voltage": 230.1, "delta": 0.003, "rocof": -0.0002, "seq": 17}, {"time": )"
        R"("2026-12-14T10:00:01.167Z", "frequency": 50.010, "delta": null, "rocof": 0, "seq": 18}]})";
    ASSERT_TRUE(ReadJson(message));
    // Every proper prefix must fail, down to the empty string, because no prefix of an object is
    // itself a complete value.
    for (std::size_t length = 0; length < message.size(); ++length)
        EXPECT_FALSE(ReadJson(message.substr(0, length))) << length;
    // A fixed seed repeats the same inputs on every run, so a failure can be reproduced.
    std::mt19937 random(20261214);
    const std::string alphabet = "{}[]\":,.-+eE0123456789 \\unlltrf\x01\xff";
    for (int i = 0; i < 20000; ++i) {
        std::string text = message;
        // Each round makes one to four edits: replace a byte, delete up to eight bytes, or insert
        // one byte.
        for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                text[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                text.erase(at, 1 + random() % 8);
                break;
            default:
                text.insert(at, 1, alphabet[random() % alphabet.size()]);
            }
            // Refilling an emptied text keeps random() % text.size() from dividing by zero on the
            // next edit.
            if (text.empty())
                text = "{";
        }
        // The result is not checked, since an edit may leave valid JSON; only a crash would fail
        // here.
        ReadJson(text);
        std::string noise(random() % 64, '\0');
        for (char& c : noise) {
            c = static_cast<char>(random());
            // Turning '}' into ']' means the noise can never close the object, so "{" followed by
            // noise is never one complete value.
            if (c == '}')
                c = ']';
        }
        EXPECT_FALSE(ReadJson("{" + noise)) << "an object that never closes";
    }
}

} // namespace
