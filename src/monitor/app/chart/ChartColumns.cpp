/*
 * Maps history entries onto time-grid columns and keeps them current: Update compares the
 * histories' push and rewrite counts with those Remember stored, then either rebuilds everything
 * or drops the oldest entries (DropOldest), appends the new ones oldest first (Append) and
 * recomputes a cut oldest column (RefreshOldest). FColumns and each filled line's FValues deque
 * always have the same length, index for index.
 */
#include "ChartColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>

int64_t TColumnGrid::ColumnOf(TDateTime t) const {
    // Scale is columns per day; with Width 600 and a 600 s window it is 86400, so a reading 1.5 s
    // after Origin falls into column 1.
    const double column = std::floor((t - Origin) * Scale());
    // Beyond +-2^62 columns every date-time is off the chart anyway; the limits keep the
    // conversion defined for absurd clocks.
    constexpr double Limit = 4.611686018427387904e18;
    if (!(column > -Limit)) // also NaN
        return static_cast<int64_t>(-Limit);
    if (column >= Limit)
        return static_cast<int64_t>(Limit);
    return static_cast<int64_t>(column);
}

// Lines without a history do not limit the size; entries beyond the shortest history are never put
// in columns.
std::size_t TChartColumns::CommonSize(const TChartHistories& h) {
    std::size_t size = h.Times.Size();
    for (const THistory<float>* values : h.Values)
        if (values)
            size = std::min(size, values->Size());
    return size;
}

bool TChartColumns::SameLines(const TChartHistories& h) const {
    if (h.Values.size() != FFilled.size())
        return false;
    for (std::size_t line = 0; line < FFilled.size(); ++line)
        if ((h.Values[line] != nullptr) != FFilled[line])
            return false;
    return true;
}

const std::deque<TMinMax>& TChartColumns::Values(std::size_t line) const {
    static const std::deque<TMinMax> None;
    return line < FValues.size() ? FValues[line] : None;
}

bool TChartColumns::Filled(std::size_t line) const {
    return line < FFilled.size() && FFilled[line];
}

void TChartColumns::Update(const TChartHistories& h, TDateTime start, int windowSeconds,
                           int width) {
    const std::size_t size = CommonSize(h);
    const auto pushed = [](const auto& history, const TSeen& seen) {
        return history.PushCount() - seen.Pushes;
    };
    const uint64_t newEntries = pushed(h.Times, FSeenTimes);
    // Requiring size == FSize means the incremental path only runs once pushes displace as many
    // entries as they add; while a history still grows, every Update rebuilds. Every value history
    // must also have had no rewrite and exactly as many pushes as the times.
    const bool sameShape = FValid && windowSeconds == FGrid.WindowSeconds && width == FGrid.Width &&
                           SameLines(h) && size == FSize && h.Times.Size() == size;
    bool onlyPushed = sameShape && h.Times.RewriteCount() == FSeenTimes.Rewrites;
    for (std::size_t line = 0; onlyPushed && line < h.Values.size(); ++line) {
        const THistory<float>* values = h.Values[line];
        onlyPushed = !values || (values->Size() == size &&
                                 values->RewriteCount() == FSeenValues[line].Rewrites &&
                                 pushed(*values, FSeenValues[line]) == newEntries);
    }
    // When every entry is new, a rebuild costs no more, and it also moves the grid's origin to
    // start.
    if (!onlyPushed || newEntries >= size) {
        FGrid = {start, windowSeconds, width};
        Rebuild(h);
        return;
    }
    if (newEntries == 0)
        return;
    const std::size_t count = static_cast<std::size_t>(newEntries);
    const bool oldestCut = DropOldest(count);
    // Ages run from count - 1 down to 0 because [0] is newest; 3 new entries are appended as ages
    // 2, 1, 0.
    for (std::size_t age = count; age-- > 0;)
        Append(h, age);
    // A cut column's extremes may still come from removed entries, so they are worked out again.
    if (oldestCut)
        RefreshOldest(h);
    Remember(h);
}

void TChartColumns::Rebuild(const TChartHistories& h) {
    ++FRebuilds;
    FColumns.clear();
    FValues.assign(h.Values.size(), {});
    FFilled.assign(h.Values.size(), false);
    for (std::size_t line = 0; line < h.Values.size(); ++line)
        FFilled[line] = h.Values[line] != nullptr;
    FPoints = 0;
    FSize = CommonSize(h);
    for (std::size_t age = FSize; age-- > 0;)
        Append(h, age);
    FValid = true;
    Remember(h);
}

void TChartColumns::Remember(const TChartHistories& h) {
    FSeenTimes = {h.Times.PushCount(), h.Times.RewriteCount()};
    FSeenValues.assign(h.Values.size(), {});
    for (std::size_t line = 0; line < h.Values.size(); ++line)
        if (const THistory<float>* values = h.Values[line])
            FSeenValues[line] = {values->PushCount(), values->RewriteCount()};
}

void TChartColumns::Append(const TChartHistories& h, std::size_t age) {
    const double t = h.Times[age];
    const bool empty = t == 0;
    const int64_t index = empty || !FGrid.Usable() ? 0 : FGrid.ColumnOf(t);
    const std::size_t lines = FValues.size();
    if (!FColumns.empty()) {
        TChartColumn& last = FColumns.back();
        // Consecutive entries in the same column, or consecutive entries without a time (all given
        // index 0), share one run; columns 5, 5, 6 give runs of 2 and 1.
        if (last.Empty == empty && last.Index == index) {
            ++last.Count;
            if (!empty) {
                ++FPoints;
                for (std::size_t line = 0; line < lines; ++line)
                    if (FFilled[line])
                        FValues[line].back().Add((*h.Values[line])[age]);
            }
            return;
        }
    }
    FColumns.push_back({index, 1, empty});
    if (!empty)
        ++FPoints;
    for (std::size_t line = 0; line < lines; ++line) {
        if (!FFilled[line])
            continue;
        // An empty run still gets a value so the deques stay aligned with FColumns.
        TMinMax& v = FValues[line].emplace_back();
        if (!empty)
            v.Start((*h.Values[line])[age]);
    }
}

// With an oldest Count of 4 and count 6, the first column is popped and the next one loses 2; a
// cut empty column returns false, having no values to refresh.
bool TChartColumns::DropOldest(std::size_t count) {
    while (count > 0 && !FColumns.empty()) {
        TChartColumn& oldest = FColumns.front();
        const std::size_t taken = std::min<std::size_t>(count, oldest.Count);
        if (!oldest.Empty)
            FPoints -= taken;
        count -= taken;
        if (taken < oldest.Count) {
            oldest.Count -= static_cast<uint32_t>(taken);
            return !oldest.Empty;
        }
        FColumns.pop_front();
        for (std::size_t line = 0; line < FValues.size(); ++line)
            if (FFilled[line])
                FValues[line].pop_front();
    }
    return false;
}

void TChartColumns::RefreshOldest(const TChartHistories& h) {
    const uint32_t count = FColumns.front().Count;
    for (std::size_t line = 0; line < FValues.size(); ++line) {
        if (!FFilled[line])
            continue;
        // The oldest column holds the oldest entries: ages FSize - count .. FSize - 1.
        const THistory<float>& values = *h.Values[line];
        TMinMax& oldest = FValues[line].front();
        // Starting from the oldest age and walking towards newer ones keeps First, Last and
        // MinFirst in reading order.
        std::size_t age = FSize - 1;
        oldest.Start(values[age]);
        for (uint32_t n = 1; n < count; ++n)
            oldest.Add(values[--age]);
    }
}

bool TChartColumns::Range(std::size_t line, double& min, double& max) const {
    if (FPoints == 0 || !Filled(line))
        return false;
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    const std::deque<TMinMax>& values = FValues[line];
    // Empty columns are skipped, since their values keep the zero defaults.
    for (std::size_t i = 0; i < FColumns.size(); ++i) {
        if (FColumns[i].Empty)
            continue;
        lo = std::min(lo, values[i].Min);
        hi = std::max(hi, values[i].Max);
    }
    min = lo;
    max = hi;
    return true;
}
