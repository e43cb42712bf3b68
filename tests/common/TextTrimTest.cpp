#include "TextTrim.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

// The two trims agree on blanks and tabs and differ on every other control character:
// a data column keeps a CR or NUL (and so fails to parse), a settings value loses it.
TEST(TextTrimTest, Cases) {
    struct TCase {
        const char* Name;
        std::string Text, Blanks, BlanksAndControls;
    } const cases[] = {
        {"empty", "", "", ""},
        {"nothing to trim", "a b", "a b", "a b"},
        {"blanks and tabs both sides", " \t 49.98\t ", "49.98", "49.98"},
        {"only blanks", " \t ", "", ""},
        {"CR LF at the end", "12:30\r\n", "12:30\r\n", "12:30"},
        {"NUL and ESC at the start", "\0\x1B"s + "x", "\0\x1B"s + "x", "x"},
        {"control characters inside stay", " a\rb ", "a\rb", "a\rb"},
        {"UTF-8 bytes above 127 stay", "\xC3\xA9 ", "\xC3\xA9", "\xC3\xA9"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TrimBlanks(c.Text), c.Blanks);
        EXPECT_EQ(TrimBlanksAndControls(c.Text), c.BlanksAndControls);
    }
}
