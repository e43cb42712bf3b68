#pragma once
// A list of values in order, held in blocks that never move: appending copies nothing
// that is kept (a vector copies all it holds each time it outgrows its memory, and the
// new memory's pages are taken afresh), and two lists are joined by handing over blocks.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

class TValueBlocks {
public:
    void Push(double value) {
        if (FBlocks.empty() || FBlocks.back().Count == BlockValues)
            AddBlock();
        TBlock& last = FBlocks.back();
        last.Values[last.Count++] = value;
        ++FSize;
    }
    std::size_t Size() const { return FSize; }
    bool Empty() const { return FSize == 0; }
    // Drops the values from index size on (nothing when size is not below Size()).
    void Truncate(std::size_t size);
    // other's values after these, in their order; other is left empty. Its blocks are
    // taken over as they are, so a block in the middle may be part full.
    void Append(TValueBlocks&& other);
    // Calls onValues with the values of each block, in order.
    template <typename TOnValues> void ForEachSpan(TOnValues&& onValues) const {
        for (const TBlock& block : FBlocks)
            if (block.Count > 0)
                onValues(std::span<const double>(block.Values.get(), block.Count));
    }

private:
    // 64 KiB: few allocations, and little left unused in a part-full block.
    static constexpr std::size_t BlockValues = 8192;
    struct TBlock {
        std::unique_ptr<double[]> Values;
        std::size_t Count = 0;
    };
    void AddBlock();

    std::vector<TBlock> FBlocks;
    std::size_t FSize = 0;
};
