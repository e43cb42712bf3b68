#include "SumTurns.h"

std::vector<TSumTerms>& TSumTurns::LendTerms(std::size_t room) {
    std::vector<TSumTerms>* terms = nullptr;
    {
        const std::lock_guard<std::mutex> lock(FLock);
        if (FFree.empty()) {
            FLists.push_back(std::make_unique<std::vector<TSumTerms>>());
            terms = FLists.back().get();
        } else {
            // The last given back is the likeliest to have its memory at hand.
            terms = FFree.back();
            FFree.pop_back();
        }
    }
    // Reserved pages the terms do not fill are never touched, so they cost no memory.
    terms->reserve(room);
    return *terms;
}

void TSumTurns::GiveBack(std::vector<TSumTerms>& terms) {
    terms.clear();
    const std::lock_guard<std::mutex> lock(FLock);
    FFree.push_back(&terms);
}

void TSumTurns::AddAndFree(std::vector<TSumTerms>* terms) {
    if (terms == nullptr)
        return;
    AddSumTerms(FDay, *terms);
    terms->clear();
    FFree.push_back(terms);
}

void TSumTurns::End(std::size_t hour, std::vector<TSumTerms>* terms) {
    const std::lock_guard<std::mutex> lock(FLock);
    std::size_t next = FNext.load(std::memory_order_relaxed);
    if (next != hour) {
        FEnded[hour] = 1;
        FWaiting[hour] = terms;
        return;
    }
    AddAndFree(terms);
    ++next;
    // The hours after it that ended while it was read: none of their threads adds any more.
    while (next < FEnded.size() && FEnded[next]) {
        AddAndFree(FWaiting[next]);
        FWaiting[next] = nullptr;
        ++next;
    }
    // Publishes the sums to the thread whose turn it is now.
    FNext.store(next, std::memory_order_release);
}
