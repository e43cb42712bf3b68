/*
 * Checks RunOrderedJobs, which calls a work function for each index on up to the given number of
 * jobs and calls a finish function for each index in ascending order. The tests check that
 * finishes come strictly in order, that work never runs further ahead of the finishes than
 * OrderedJobSlots allows, that one job keeps all work on the calling thread, and that an exception
 * from work or finish reaches the caller.
 */
#include "OrderedJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(OrderedJobs, FinishesInOrderAndNeverRunsMoreThanItsPlacesAhead) {
    for (unsigned jobs : {1u, 2u, 3u, 8u}) {
        const std::size_t count = 40;
        // Work on item i may start only once at least i - places + 1 items have finished; with 4
        // places, item 10 needs 7 finishes.
        const unsigned places = OrderedJobSlots(jobs);
        std::vector<std::size_t> finished;
        std::atomic<std::size_t> finishedCount{0};
        std::atomic<bool> tooFarAhead{false};
        std::vector<int> results(count, -1);
        RunOrderedJobs(
            count, jobs,
            [&](std::size_t i) {
                // Testing i >= places first keeps the unsigned i - places + 1 from wrapping below
                // zero for the early items.
                if (i >= places && finishedCount.load() < i - places + 1)
                    tooFarAhead = true;
                if (i % 3 == 0) // later items done first now and then
                    std::this_thread::yield();
                results[i] = static_cast<int>(i * i);
            },
            [&](std::size_t i) {
                // The finish for an index must see the result its work wrote, so the work has
                // completed before the finish runs.
                EXPECT_EQ(results[i], static_cast<int>(i * i));
                finished.push_back(i);
                ++finishedCount;
            });
        std::vector<std::size_t> expected;
        for (std::size_t i = 0; i < count; ++i)
            expected.push_back(i);
        EXPECT_EQ(finished, expected) << jobs << " jobs";
        EXPECT_FALSE(tooFarAhead) << jobs << " jobs";
    }
}

TEST(OrderedJobs, OneJobRunsOnTheCallingThread) {
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    RunOrderedJobs(
        5, 1, [&](std::size_t) { elsewhere |= std::this_thread::get_id() != caller; },
        [](std::size_t) {});
    EXPECT_FALSE(elsewhere);
}

TEST(OrderedJobs, AnErrorComesBackInItsTurnAfterTheThreadsAreJoined) {
    std::vector<std::size_t> finished;
    EXPECT_THROW(RunOrderedJobs(
                     20, 3,
                     [](std::size_t i) {
                         if (i == 7)
                             throw std::runtime_error("item 7");
                     },
                     [&](std::size_t i) { finished.push_back(i); }),
                 std::runtime_error);
    // Finishing stops at the failed item, so only items 0 to 6 finish.
    EXPECT_EQ(finished.size(), 7u); // 0..6, nothing after the failed item
    // An exception thrown from the finish function also reaches the caller.
    EXPECT_THROW(RunOrderedJobs(
                     20, 3, [](std::size_t) {},
                     [](std::size_t i) {
                         if (i == 4)
                             throw std::runtime_error("finish 4");
                     }),
                 std::runtime_error);
}
