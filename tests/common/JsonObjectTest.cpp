// Reading small JSON requests: the whole grammar is checked, only the top object's
// members come out.
#include "JsonObject.h"

#include <gtest/gtest.h>

TEST(JsonObject, MembersComeOutByKindWithStringsUnescaped) {
    const auto members = ReadJsonObject(
        " {\"id\" : \"a\\\"b\\\\c\\u00e9\\ud83d\\ude00\\n\", \"n\": -1.5e3, \"t\": true,"
        " \"z\": null, \"list\": [1, {\"x\": [ ]}], \"o\": {}, \"id2\": \"\"}\r\n");
    ASSERT_TRUE(members);
    EXPECT_EQ(members->size(), 7u);
    EXPECT_EQ(members->at("id").Kind, TJsonValue::String);
    EXPECT_EQ(members->at("id").Text, "a\"b\\c\xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_EQ(members->at("n").Kind, TJsonValue::Number);
    // A number keeps its source text, "-1.5e3", not a converted value.
    EXPECT_EQ(members->at("n").Text, "-1.5e3");
    EXPECT_EQ(members->at("t").Kind, TJsonValue::Other);
    // true comes out as Other, known only by its literal text.
    EXPECT_EQ(members->at("t").Text, "true");
    EXPECT_EQ(members->at("z").Text, "null");
    // Arrays and nested objects come back as their exact source text, inner spaces included, not
    // as parsed members.
    EXPECT_EQ(members->at("list").Text, "[1, {\"x\": [ ]}]");
    EXPECT_EQ(members->at("o").Text, "{}");
    EXPECT_EQ(members->at("id2").Text, "");
}

TEST(JsonObject, ALaterDuplicateKeyWins) {
    // Here the later value replaces the earlier one, unlike JsonReader's Find, which returns the
    // first of a repeated name.
    const auto members = ReadJsonObject(R"({"id": "one", "id": "two"})");
    ASSERT_TRUE(members);
    EXPECT_EQ(members->at("id").Text, "two");
}

TEST(JsonObject, AnythingButOneWellFormedObjectIsRefused) {
    // Counting the outer object, this value nests MaxJsonDepth + 2 levels deep, while the accepted
    // case below nests MaxJsonDepth deep.
    const std::string deep =
        std::string(MaxJsonDepth + 1, '[') + std::string(MaxJsonDepth + 1, ']');
    // Each refusal breaks one rule. Among them are a top value that is not an object, two objects,
    // trailing commas, unquoted or single-quoted keys, and leading zeros. Others are bare '.' or
    // 'e', a leading '+', cut literals, unterminated strings, bad escapes, unpaired surrogates, a
    // raw tab, missing separators, and a NUL after the object.
    for (const std::string& text : {std::string(""),
                                    std::string("[]"),
                                    std::string("\"id\""),
                                    std::string("{"),
                                    std::string("{} {}"),
                                    std::string("{\"a\": 1,}"),
                                    std::string("{\"a\" 1}"),
                                    std::string("{a: 1}"),
                                    std::string("{'a': 1}"),
                                    std::string("{\"a\": 01}"),
                                    std::string("{\"a\": 1.}"),
                                    std::string("{\"a\": .5}"),
                                    std::string("{\"a\": +1}"),
                                    std::string("{\"a\": 1e}"),
                                    std::string("{\"a\": tru}"),
                                    std::string("{\"a\": nul}"),
                                    std::string("{\"a\": \"x}"),
                                    std::string("{\"a\": \"\\x\"}"),
                                    std::string("{\"a\": \"\\u12\"}"),
                                    std::string("{\"a\": \"\\udc00\"}"),
                                    std::string("{\"a\": \"\\ud800x\"}"),
                                    std::string("{\"a\": \"tab\there\"}"),
                                    std::string("{\"a\": [1 2]}"),
                                    std::string("{\"a\": {\"b\"}}"),
                                    std::string("{\"a\": ") + deep + "}",
                                    std::string("{\"a\": 1}\0", 9)})
        EXPECT_FALSE(ReadJsonObject(text)) << text;
    // Nesting just within the limit is still JSON.
    const std::string allowed =
        std::string(MaxJsonDepth - 1, '[') + std::string(MaxJsonDepth - 1, ']');
    EXPECT_TRUE(ReadJsonObject("{\"a\": " + allowed + "}"));
}
