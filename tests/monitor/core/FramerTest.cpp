/*
 * Exercises TPacketFramer, which cuts a byte stream into packets that start with a NUL and end
 * with a CR. Feed takes a chunk of any size and keeps an unfinished packet or unmatched text
 * between calls. It returns the completed packets in order or hands each one to a callback.
 * Buffered reports how much is held and Clear discards it. Once the held characters reach
 * MaxBuffered without completing a packet, they are thrown away.
 */
#include "Framer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using TPackets = std::vector<std::string>;

TEST(FramerTest, TwoPacketsInOneChunkWithStrayLineFeed) {
    TPacketFramer framer;
    // The LF after the first CR lies outside any packet and is dropped, so nothing is left
    // buffered.
    EXPECT_EQ(framer.Feed("\0"s
                          "150000\r\n\0"s
                          "150010\r"),
              (TPackets{"150000", "150010"}));
    EXPECT_EQ(framer.Buffered(), 0u);
}

TEST(FramerTest, CharactersOutsideStartStopPairsAreDropped) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        TPackets Expected;
    };
    const TCase cases[] = {
        {"garbage before start",
         "xyz\0"s
         "150000,52467\r",
         {"150000,52467"}},
        {"stop without start", "150000\r", {}},
        {"empty packet", "\0\r"s, {""}},
        {"second start inside packet is text",
         "\0"s
         "12\0"s
         "34\r",
         {"12\0"s
          "34"}},
        {"stop before start is ignored",
         "\r\r\0"s
         "59\r",
         {"59"}},
    };
    // A fresh framer for each case means no case inherits another's leftovers.
    for (const TCase& c : cases) {
        TPacketFramer framer;
        EXPECT_EQ(framer.Feed(c.Bytes), c.Expected) << c.Name;
    }
}

TEST(FramerTest, PacketSplitAcrossReadsAtEveryPosition) {
    const std::string stream = "\r\n\0"s
                               "150005\r\n\0"s
                               "149995,52467\r";
    // cut runs from 0 to the full length, so every split point is tried, including an empty first
    // or second chunk.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        TPacketFramer framer;
        TPackets got = framer.Feed(std::string_view(stream).substr(0, cut));
        const TPackets rest = framer.Feed(std::string_view(stream).substr(cut));
        got.insert(got.end(), rest.begin(), rest.end());
        EXPECT_EQ(got, (TPackets{"150005", "149995,52467"})) << "cut at " << cut;
    }
}

TEST(FramerTest, TextWithoutStartNeverYieldsAPacketAndIsDroppedAtLimit) {
    TPacketFramer framer;
    // 511 stop-terminated texts: 1022 characters kept, waiting for a start.
    for (std::size_t n = 1; n <= 511; ++n) {
        ASSERT_TRUE(framer.Feed("7\r").empty());
        // Each stop-terminated text without a start stays buffered, which adds two characters per
        // call.
        ASSERT_EQ(framer.Buffered(), 2 * n);
    }
    EXPECT_TRUE(framer.Feed("x").empty());
    EXPECT_EQ(framer.Buffered(), TPacketFramer::MaxBuffered - 1);
    // The 1024th character empties the buffer.
    EXPECT_TRUE(framer.Feed("x").empty());
    EXPECT_EQ(framer.Buffered(), 0u);
    // Afterwards the framer works normally again.
    EXPECT_EQ(framer.Feed("\0"s
                          "150000\r"),
              TPackets{"150000"});
}

TEST(FramerTest, UnfinishedPacketIsDroppedAtLimitAndItsStopIsIgnored) {
    TPacketFramer framer;
    // A NUL plus MaxBuffered - 1 digits reaches the limit with no stop, so the whole unfinished
    // packet is dropped.
    const std::string longText = "\0"s + std::string(TPacketFramer::MaxBuffered - 1, '1');
    EXPECT_TRUE(framer.Feed(longText).empty());
    EXPECT_EQ(framer.Buffered(), 0u);
    // The rest of the overlong packet has no start any more, so its stop cuts nothing.
    EXPECT_EQ(framer.Feed("222\r\0"s
                          "150000\r"),
              TPackets{"150000"});
}

TEST(FramerTest, PacketJustBelowLimitIsDelivered) {
    TPacketFramer framer;
    // NUL + 1022 characters + CR: 1024 characters, complete when the limit is reached.
    const std::string text(TPacketFramer::MaxBuffered - 2, '5');
    // The CR arrives just as the limit is reached, so the packet completes instead of being
    // dropped.
    EXPECT_EQ(framer.Feed("\0"s + text + "\r"), TPackets{text});
}

TEST(FramerTest, CallbackFormSeesPacketsInOrder) {
    TPacketFramer framer;
    TPackets seen;
    // The trailing NUL and c begin a third packet, which stays buffered.
    framer.Feed("\0a\r\0b\r\0c"s, [&seen](const std::string& p) { seen.push_back(p); });
    EXPECT_EQ(seen, (TPackets{"a", "b"}));
    // Clear drops that buffered start, so the later CR closes nothing and yields no packet.
    framer.Clear();
    framer.Feed("\r"s, [&seen](const std::string& p) { seen.push_back(p); });
    EXPECT_EQ(seen.size(), 2u);
}
