/*
 * Fixes EscapeForLog's output byte for byte. Printable ASCII and valid, printable UTF-8 pass
 * unchanged. Controls, DEL, broken or overlong UTF-8, surrogates, code points past U+10FFFF and
 * the listed invisible or direction-changing characters become \xHH escapes. A backslash is
 * doubled so that a literal "\x0D" in the input cannot pass for an escape. EscapeLogMessage is
 * checked on its own, because it leaves backslashes single.
 */
#include "EscapeForLog.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

TEST(EscapeForLogTest, Cases) {
    struct TCase {
        const char* Name;
        std::string Text, Escaped;
    } const cases[] = {
        {"plain packet", "150000,52467", "150000,52467"},
        {"empty", "", ""},
        {"CR LF would start a forged line", "1\r\n25-01-01 - Going online.",
         "1\\x0D\\x0A25-01-01 - Going online."},
        {"NUL, TAB, ESC, DEL", "\0\t\x1B\x7F"s, "\\x00\\x09\\x1B\\x7F"},
        {"backslash is doubled", "a\\x0Db", "a\\\\x0Db"},
        {"valid UTF-8 passes", "Vavuvava \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "Vavuvava \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"lone continuation byte", "a\x80z", "a\\x80z"},
        {"truncated sequence at the end", "a\xE2\x82", "a\\xE2\\x82"},
        {"truncated sequence before ASCII", "\xE2\x82z", "\\xE2\\x82z"},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"overlong three bytes", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
        {"UTF-16 surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"invalid lead byte", "\xFF\xFE", "\\xFF\\xFE"},
        {"C1 control NEL", "a\xC2\x85z", "a\\xC2\\x85z"},
        {"U+00A0 is printable", "a\xC2\xA0z", "a\xC2\xA0z"},
        {"line separator U+2028", "a\xE2\x80\xA8z", "a\\xE2\\x80\\xA8z"},
        {"paragraph separator U+2029", "\xE2\x80\xA9", "\\xE2\\x80\\xA9"},
        {"right-to-left override U+202E",
         "\xE2\x80\xAE"
         "cba",
         "\\xE2\\x80\\xAE"
         "cba"},
        {"right-to-left mark U+200F", "\xE2\x80\x8F", "\\xE2\\x80\\x8F"},
        {"first strong isolate U+2068", "\xE2\x81\xA8", "\\xE2\\x81\\xA8"},
        {"Arabic letter mark U+061C", "\xD8\x9C", "\\xD8\\x9C"},
        {"byte-order mark U+FEFF",
         "\xEF\xBB\xBF"
         "1",
         "\\xEF\\xBB\\xBF"
         "1"},
        {"U+2027 and U+202F are plain text", "\xE2\x80\xA7\xE2\x80\xAF",
         "\xE2\x80\xA7\xE2\x80\xAF"},
    };
    // The case name goes into the failure message, so a broken case shows without counting array
    // positions.
    for (const TCase& c : cases)
        EXPECT_EQ(EscapeForLog(c.Text), c.Escaped) << c.Name;
}

// In ascending order no lead byte (0xC2 and up) is followed by a continuation byte (0x80 to 0xBF).
// Every high byte therefore stands alone and must be escaped, leaving pure printable ASCII.
TEST(EscapeForLogTest, EveryByteValueGivesOneLineOfValidText) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string escaped = EscapeForLog(all);
    for (char c : escaped) {
        const unsigned char byte = static_cast<unsigned char>(c);
        ASSERT_FALSE(byte < 0x20 || byte == 0x7F) << "control byte " << int(byte);
        ASSERT_LT(byte, 0x80) << "a lone high byte is never valid UTF-8 here";
    }
}

TEST(EscapeForLogTest, WholeMessagesKeepTheirBackslashesAndStayOneLine) {
    // A Windows path keeps its single backslashes: EscapeLogMessage does not double them as
    // EscapeForLog does.
    EXPECT_EQ(EscapeLogMessage("File write error: Cannot open C:\\data\\x.csv"),
              "File write error: Cannot open C:\\data\\x.csv");
    // ESC with its terminal sequence, CR, LF and the right-to-left override are still escaped, so
    // the message stays on one visible line.
    EXPECT_EQ(EscapeLogMessage("Cannot open /d/a\x1B[2Jb\r\nforged: \xE2\x80\xAE"),
              "Cannot open /d/a\\x1B[2Jb\\x0D\\x0Aforged: \\xE2\\x80\\xAE");
    // Text that EscapeForLog made safe passes unchanged.
    const std::string packet = EscapeForLog("1\\\r\xE2\x80\xA8");
    // EscapeForLog's output holds nothing EscapeLogMessage would change, so running both in turn
    // equals EscapeForLog alone.
    EXPECT_EQ(EscapeLogMessage(packet), packet);
}
