/*
 * THistory counts pushes apart from other changes. Resize, Fill and a write through the non-const
 * index each raise RewriteCount, but Push and const reads do not.
 */
#include "History.h"

#include <gtest/gtest.h>

#include <utility>

TEST(HistoryTest, PushesAndOtherChangesAreCountedApart) {
    THistory<float> h;
    h.Push(1); // no room yet: nothing happens
    EXPECT_EQ(h.PushCount(), 0u);
    h.Resize(3);
    EXPECT_EQ(h.RewriteCount(), 1u);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f})
        h.Push(v);
    EXPECT_EQ(h.PushCount(), 4u);
    EXPECT_EQ(h.RewriteCount(), 1u) << "pushing is not rewriting";
    // Index 0 is the newest push, and with room for three the first value has fallen out.
    EXPECT_EQ(std::as_const(h)[0], 4.0f);
    EXPECT_EQ(std::as_const(h)[2], 2.0f);
    EXPECT_EQ(h.RewriteCount(), 1u) << "reading is not rewriting";

    h.Fill(0);
    EXPECT_EQ(h.RewriteCount(), 2u);
    h[1] = 7; // a write through the index
    EXPECT_EQ(h.RewriteCount(), 3u);
    EXPECT_EQ(h.PushCount(), 4u);
}
