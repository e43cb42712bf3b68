/*
 * TooFarBehind takes the bytes waiting for a client and the time in milliseconds. It reports true
 * once a client has been behind for more than 5000 ms without a break, or has more than MaxBytes
 * waiting.
 */
#include "ClientBacklog.h"

#include <gtest/gtest.h>

namespace {

TEST(ClientBacklog, LetsGoAfterFiveSecondsBehindOrTooMuchWaiting) {
    TClientBacklog backlog;
    EXPECT_FALSE(backlog.TooFarBehind(100, 1000));
    EXPECT_FALSE(backlog.TooFarBehind(5000, 6000)); // exactly 5 s behind
    // The first call starts the clock at 1000, so 6001 is 5001 ms later.
    EXPECT_TRUE(backlog.TooFarBehind(5000, 6001));
}

TEST(ClientBacklog, CatchingUpStartsTheClockAgain) {
    TClientBacklog backlog;
    EXPECT_FALSE(backlog.TooFarBehind(100, 0));
    // Zero bytes waiting resets the clock, so waiting starts again at 4500 and 9501 is the first
    // moment past 5000 ms.
    EXPECT_FALSE(backlog.TooFarBehind(0, 4000));
    EXPECT_FALSE(backlog.TooFarBehind(100, 4500));
    EXPECT_FALSE(backlog.TooFarBehind(100, 9000));
    EXPECT_TRUE(backlog.TooFarBehind(100, 9501));
    EXPECT_TRUE(TClientBacklog().TooFarBehind(TClientBacklog::MaxBytes + 1, 0));
}

} // namespace
