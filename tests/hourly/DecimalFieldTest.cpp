#include "DecimalField.h"
#include "FormatSettings.h"
#include "NumberFormat.h"
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Reads text from its start with the end of the buffer room bytes after it.
struct TRead {
    bool Ok;
    double Value;
    std::size_t Used;
};

TRead ReadAt(const std::string& text, std::size_t room) {
    const std::string buffer = text + std::string(room, ',');
    const char* p = buffer.data();
    double value = -1;
    const bool ok = ReadDecimalField(p, buffer.data() + text.size() + room, value);
    return {ok, value, static_cast<std::size_t>(p - buffer.data())};
}

} // namespace

TEST(DecimalField, EveryShapeReadsAsTheGeneralParserWhereverTheEndLies) {
    // Up to 15 digits on both sides of the point together, each side shorter and longer
    // than a word, with the buffer's end right after the number or further on.
    std::mt19937 random(27);
    const auto digits = [&](int count) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += static_cast<char>('0' + random() % 10);
        return s;
    };
    for (int whole = 1; whole <= 15; ++whole) {
        for (int fraction = 0; whole + fraction <= 15; ++fraction) {
            for (const char* sign : {"", "-"}) {
                std::string text = sign + digits(whole);
                if (fraction > 0)
                    text += "." + digits(fraction);
                double expected = 0;
                ASSERT_TRUE(TryStrToFloat(text, expected, MachineFormat())) << text;
                for (std::size_t room : {0, 1, 3, 7, 8, 16}) {
                    SCOPED_TRACE(text + " with " + std::to_string(room) + " bytes after");
                    const TRead read = ReadAt(text, room);
                    ASSERT_TRUE(read.Ok);
                    EXPECT_EQ(read.Value, expected);
                    EXPECT_EQ(read.Used, text.size());
                }
            }
        }
    }
}

TEST(DecimalField, OtherShapesAreRefusedAndLeaveTheStartAlone) {
    for (const char* text : {"", "-", ".5", "-.5", "5.", "5.,1", "-x", "+5", "abc", ",1",
                             "1234567890123456", "12345678.12345678", "0.1234567890123456",
                             "\xFF"
                             "1"}) {
        for (std::size_t room : {0, 8}) {
            SCOPED_TRACE(std::string(text) + " with " + std::to_string(room) + " bytes after");
            const TRead read = ReadAt(text, room);
            EXPECT_FALSE(read.Ok);
            EXPECT_EQ(read.Used, 0u);
            EXPECT_EQ(read.Value, -1);
        }
    }
}

TEST(DecimalField, StopsAtTheFirstByteThatIsNoDigit) {
    // Every byte value right after the digits, on both sides of the point: only the ten
    // digits may be taken in (bytes near 0xFF test that no carry reaches back).
    for (int c = 0; c < 256; ++c) {
        const char after = static_cast<char>(c);
        if (after >= '0' && after <= '9')
            continue;
        for (const std::string head : {"60", "60.002", "-0.0015", "1234567"}) {
            std::string text = head;
            text += after;
            text += "9";
            SCOPED_TRACE(head + " then byte " + std::to_string(c));
            const TRead read = ReadAt(text, 8);
            if (after == '.' && head.find('.') == std::string::npos) {
                EXPECT_TRUE(read.Ok);
                EXPECT_EQ(read.Used, text.size());
                continue;
            }
            double expected = 0;
            ASSERT_TRUE(TryStrToFloat(head, expected, MachineFormat()));
            ASSERT_TRUE(read.Ok);
            EXPECT_EQ(read.Value, expected);
            EXPECT_EQ(read.Used, head.size());
        }
    }
}
