/*
 * Keeps the open-addressed table behind the counts: Insert appends a new distinct value and grows
 * the table once it is more than half full, and Grow rebuilds every slot from FValues.
 */
#include "ValueCounts.h"
#include <algorithm>

void TValueCounts::Clear() {
    FValues.clear();
    FCounts.clear();
    std::fill(FSlots.begin(), FSlots.end(), 0u);
    FTotal = 0;
}

void TValueCounts::Merge(const TValueCounts& other) {
    for (std::size_t i = 0; i < other.FValues.size(); ++i)
        AddCount(other.FValues[i], other.FCounts[i]);
}

void TValueCounts::Insert(std::size_t slot, double value, int64_t count) {
    FValues.push_back(value);
    FCounts.push_back(count);
    FSlots[slot] = static_cast<uint32_t>(FValues.size());
    FTotal += static_cast<std::size_t>(count);
    // At most half full, so a search ends soon at an empty slot.
    if (2 * FValues.size() > FSlots.size())
        Grow();
}

void TValueCounts::Grow() {
    const std::size_t size = FSlots.empty() ? 1024 : 2 * FSlots.size();
    FSlots.assign(size, 0u);
    // Multiplicative hashing keeps the top bits of the product: 1024 slots gives shift 54, leaving
    // 10 bits, one slot index.
    FShift = 64 - std::countr_zero(size);
    for (std::size_t i = 0; i < FValues.size(); ++i) {
        std::size_t slot = SlotOf(std::bit_cast<uint64_t>(FValues[i]));
        while (FSlots[slot] != 0)
            slot = (slot + 1) & (size - 1);
        FSlots[slot] = static_cast<uint32_t>(i + 1);
    }
}
