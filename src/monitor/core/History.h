#pragma once
// A fixed-length history read by age: [0] is the newest entry, [Size() - 1] the oldest.
// Pushing a new entry drops the oldest in constant time, so a 36 000-entry history costs
// no more per reading than a 10-entry one.
#include <algorithm>
#include <cstddef>
#include <vector>

template <class T> class THistory {
public:
    std::size_t Size() const { return FData.size(); }

    const T& operator[](std::size_t age) const { return FData[Slot(age)]; }
    T& operator[](std::size_t age) { return FData[Slot(age)]; }

    // The new entry becomes [0]; the oldest falls out.
    void Push(const T& value) {
        if (FData.empty())
            return;
        FNewest = FNewest == 0 ? FData.size() - 1 : FNewest - 1;
        FData[FNewest] = value;
    }

    void Fill(const T& value) { std::fill(FData.begin(), FData.end(), value); }

    // Keeps entries [0] .. [min(old, new) - 1]; added entries are zero.
    void Resize(std::size_t size) {
        std::vector<T> data(size, T{});
        const std::size_t kept = std::min(size, FData.size());
        for (std::size_t age = 0; age < kept; ++age)
            data[age] = (*this)[age];
        FData = std::move(data);
        FNewest = 0;
    }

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
};
