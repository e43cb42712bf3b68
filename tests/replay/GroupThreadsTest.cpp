// The threads that feed batches of readings to groups of pipelines: every group sees every
// batch, in the order posted, on one thread at a time, and a failure reaches the reader.
#include "GroupThreads.h"
#include "Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A group whose only timer runs out every millisecond and notes the clock each time. Fed
// readings that each count as across a gap, the timer fires once at every reading's time,
// so the times it saw are the readings that reached the group, in their order.
struct TWatchedGroup {
    TReplayGroup Group;
    std::unique_ptr<TTimer> Timer;
    std::vector<int64_t> Seen;
    std::atomic<int> Inside{0};
    std::atomic<bool> Overlapped{false};
    int64_t FailAtMs = -1;

    TWatchedGroup() {
        Timer = Group.Timers().CreateTimer(1, [this] {
            if (Inside.fetch_add(1) != 0)
                Overlapped = true;
            const int64_t now = Clock().TickMs();
            Seen.push_back(now);
            Inside.fetch_sub(1);
            if (now == FailAtMs)
                throw std::runtime_error("cannot write the record file");
        });
        const TGroupClockInUse clock(Group);
        Timer->SetEnabled(true); // first due at 1 ms
    }
};

std::shared_ptr<const TReadingBatch> Batch(int64_t firstMs, int64_t count) {
    auto batch = std::make_shared<TReadingBatch>();
    for (int64_t ms = firstMs; ms < firstMs + count; ++ms) {
        TFedReading fed;
        fed.Reading.TimeMs = ms;
        fed.Reading.Freq = 60;
        fed.AcrossGap = true;
        batch->push_back(fed);
    }
    return batch;
}

TEST(GroupThreadsTest, EveryGroupSeesEveryBatchInOrderOnOneThreadAtATime) {
    struct TCase {
        std::size_t Groups, Threads, Batches;
    };
    // More groups than threads, as many, and more batches than may wait at once.
    const TCase cases[] = {{16, 2, 3 * TGroupThreads::MaxPending}, {3, 3, 5}, {5, 1, 12}};
    for (const TCase& c : cases) {
        std::vector<std::unique_ptr<TWatchedGroup>> watched;
        std::vector<TReplayGroup*> groups;
        for (std::size_t g = 0; g < c.Groups; ++g) {
            watched.push_back(std::make_unique<TWatchedGroup>());
            groups.push_back(&watched.back()->Group);
        }
        constexpr int64_t PerBatch = 50;
        {
            TGroupThreads threads(groups, c.Threads);
            for (std::size_t b = 0; b < c.Batches; ++b)
                threads.Post(Batch(1 + static_cast<int64_t>(b) * PerBatch, PerBatch));
            threads.WaitIdle();
        }
        std::vector<int64_t> expected;
        for (int64_t ms = 1; ms <= static_cast<int64_t>(c.Batches) * PerBatch; ++ms)
            expected.push_back(ms);
        for (std::size_t g = 0; g < c.Groups; ++g) {
            EXPECT_EQ(watched[g]->Seen, expected)
                << "group " << g << " of " << c.Groups << " on " << c.Threads << " threads";
            EXPECT_FALSE(watched[g]->Overlapped) << "group " << g;
        }
    }
}

TEST(GroupThreadsTest, AFailureStopsTheGroupsWorkAndReachesTheReader) {
    std::vector<std::unique_ptr<TWatchedGroup>> watched;
    std::vector<TReplayGroup*> groups;
    for (int g = 0; g < 4; ++g) {
        watched.push_back(std::make_unique<TWatchedGroup>());
        groups.push_back(&watched.back()->Group);
    }
    watched[2]->FailAtMs = 120;
    TGroupThreads threads(groups, 2);
    bool thrown = false;
    try {
        // Far more than may wait: the reader learns of the failure while posting or at
        // the end, never blocks for good.
        for (int b = 0; b < 40; ++b)
            threads.Post(Batch(1 + b * 100, 100));
        threads.WaitIdle();
    } catch (const std::runtime_error& e) {
        thrown = true;
        EXPECT_STREQ(e.what(), "cannot write the record file");
    }
    EXPECT_TRUE(thrown);
    // Nothing after the failure was fed to the failing group.
    EXPECT_EQ(watched[2]->Seen.back(), 120);
}

} // namespace
