/*
 * Grows, shrinks and joins the block list: whole blocks are added on demand, Truncate takes values
 * off the end block by block, and Append moves another list's blocks over without copying values.
 */
#include "ValueBlocks.h"
#include <algorithm>

void TValueBlocks::AddBlock() {
    // for_overwrite: the values are written before they are read.
    FBlocks.push_back({std::make_unique_for_overwrite<double[]>(BlockValues), 0});
}

void TValueBlocks::Truncate(std::size_t size) {
    while (FSize > size) {
        TBlock& last = FBlocks.back();
        // Takes the smaller of this block's count and the excess, so a block can stay part full.
        const std::size_t drop = std::min(last.Count, FSize - size);
        last.Count -= drop;
        FSize -= drop;
        if (last.Count == 0)
            FBlocks.pop_back();
    }
}

void TValueBlocks::Append(TValueBlocks&& other) {
    if (&other == this)
        return;
    for (TBlock& block : other.FBlocks)
        FBlocks.push_back(std::move(block));
    FSize += other.FSize;
    other.FBlocks.clear();
    other.FSize = 0;
}
