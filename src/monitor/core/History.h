#pragma once
// A fixed-length history read by age: [0] is the newest entry, [Size() - 1] the oldest.
// Pushing a new entry drops the oldest in constant time, so a 36 000-entry history costs
// no more per reading than a 10-entry one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class T> class THistory {
public:
    std::size_t Size() const { return FData.size(); }

    const T& operator[](std::size_t age) const { return FData[Slot(age)]; }
    // Counts as a rewrite: the entry may be changed through the reference.
    T& operator[](std::size_t age) {
        ++FRewrites;
        return FData[Slot(age)];
    }

    // The new entry becomes [0]; the oldest falls out.
    void Push(const T& value) {
        if (FData.empty())
            return;
        FNewest = FNewest == 0 ? FData.size() - 1 : FNewest - 1;
        FData[FNewest] = value;
        ++FPushes;
    }

    void Fill(const T& value) {
        std::fill(FData.begin(), FData.end(), value);
        ++FRewrites;
    }

    // Keeps entries [0] .. [min(old, new) - 1]; added entries are zero.
    void Resize(std::size_t size) {
        std::vector<T> data(size, T{});
        const std::size_t kept = std::min(size, FData.size());
        for (std::size_t age = 0; age < kept; ++age)
            data[age] = std::as_const(*this)[age];
        FData = std::move(data);
        FNewest = 0;
        ++FRewrites;
    }

    // Entries pushed so far, and changes of any other kind (fills, resizes, writes through
    // the index). A reader that keeps something derived from the history compares both with
    // what it saw last time: more pushes alone mean that only the newest entries are new.
    std::uint64_t PushCount() const { return FPushes; }
    std::uint64_t RewriteCount() const { return FRewrites; }

    // Copies ages [0, count) newest first into out; used by readers that want a flat view.
    template <class Out> void CopyNewestFirst(std::size_t count, Out out) const {
        count = std::min(count, FData.size());
        const std::size_t firstRun = std::min(count, FData.size() - FNewest);
        out = std::copy_n(FData.begin() + FNewest, firstRun, out);
        std::copy_n(FData.begin(), count - firstRun, out);
    }

private:
    std::size_t Slot(std::size_t age) const {
        const std::size_t slot = FNewest + age;
        return slot < FData.size() ? slot : slot - FData.size();
    }

    std::vector<T> FData;
    std::size_t FNewest = 0;
    std::uint64_t FPushes = 0;
    std::uint64_t FRewrites = 0;
};
