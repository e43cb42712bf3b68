#pragma once
// Values with how often each occurred, in the order each first occurred: all a histogram
// needs of them, in the memory of the distinct values alone. A day's values over a
// threshold repeat the few hundred that the monitor's decimals allow, so this takes a few
// kilobytes where the values themselves take megabytes, each page of them taken afresh.
// Values that never repeat take about three times the memory of a plain list.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class TValueCounts {
public:
    void Add(double value) { AddCount(value, 1); }
    // Values added, each repeat counted.
    std::size_t Size() const { return FTotal; }
    bool Empty() const { return FTotal == 0; }
    // Keeps the memory.
    void Clear();
    // other's values after these, as if added one by one.
    void Merge(const TValueCounts& other);
    // onValue(value, count) for each distinct value, in the order of first occurrence. Values
    // are told apart by their bits, so 0 and -0 are two values, as they are to a comparison
    // that keeps the first of equal values.
    template <typename TOnValue> void ForEach(TOnValue&& onValue) const {
        for (std::size_t i = 0; i < FValues.size(); ++i)
            onValue(FValues[i], FCounts[i]);
    }

private:
    void AddCount(double value, int64_t count) {
        if (FSlots.empty())
            Grow();
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        std::size_t slot = SlotOf(bits);
        while (FSlots[slot] != 0) {
            const std::size_t index = FSlots[slot] - 1;
            if (std::bit_cast<uint64_t>(FValues[index]) == bits) {
                FCounts[index] += count;
                FTotal += static_cast<std::size_t>(count);
                return;
            }
            slot = (slot + 1) & (FSlots.size() - 1);
        }
        Insert(slot, value, count);
    }
    std::size_t SlotOf(uint64_t bits) const {
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> FShift);
    }
    void Insert(std::size_t slot, double value, int64_t count);
    void Grow();

    std::vector<double> FValues; // distinct, in the order of first occurrence
    std::vector<int64_t> FCounts;
    std::vector<uint32_t> FSlots; // open addressing: 1 + the index of a value, 0 for none
    int FShift = 64;
    std::size_t FTotal = 0;
};
