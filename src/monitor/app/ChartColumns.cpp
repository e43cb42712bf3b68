/*
 * Reduces the histories to columns: runs of consecutive entries in the same grid column, each
 * holding the min and max of frequency and, when shown, voltage. Update compares the histories'
 * push and rewrite counters with those Remember stored. When only new readings were pushed into
 * histories of unchanged size, it drops that many entries from the oldest columns and appends the
 * new ones; otherwise it rebuilds everything. Entries are read by age, 0 being the newest, and
 * appended oldest first.
 */
#include "ChartColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>

int64_t TColumnGrid::ColumnOf(TDateTime t) const {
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

// Only entries present in all three histories are read, so longer histories are cut to the
// shortest.
std::size_t TChartColumns::CommonSize(const TChartHistories& h) {
    return std::min({h.Times.Size(), h.Freq.Size(), h.Volt.Size()});
}

void TChartColumns::Update(const TChartHistories& h, TDateTime start, int windowSeconds, int width,
                           bool withVolt) {
    const std::size_t size = CommonSize(h);
    const auto pushed = [](const auto& history, const TSeen& seen) {
        return history.PushCount() - seen.Pushes;
    };
    const uint64_t newEntries = pushed(h.Times, FSeen[0]);
    // The incremental path needs no rewrite in any history and the same number of pushes to all
    // three since the last call.
    const bool onlyPushed =
        h.Times.RewriteCount() == FSeen[0].Rewrites && h.Freq.RewriteCount() == FSeen[1].Rewrites &&
        h.Volt.RewriteCount() == FSeen[2].Rewrites && pushed(h.Freq, FSeen[1]) == newEntries &&
        pushed(h.Volt, FSeen[2]) == newEntries;
    const bool sameShape = FValid && windowSeconds == FGrid.WindowSeconds && width == FGrid.Width &&
                           withVolt == FWithVolt && size == FSize && h.Times.Size() == size &&
                           h.Freq.Size() == size && h.Volt.Size() == size;
    // A push count as large as the history replaces it whole, so a rebuild costs no more. A
    // rebuild also moves the grid's origin to start, while the incremental path keeps the origin
    // of the last rebuild.
    if (!sameShape || !onlyPushed || newEntries >= size) {
        FGrid = {start, windowSeconds, width};
        FWithVolt = withVolt;
        Rebuild(h);
        return;
    }
    if (newEntries == 0)
        return;
    const std::size_t count = static_cast<std::size_t>(newEntries);
    // A history of fixed size loses its oldest entry for each push. For example, size 5 with 2
    // pushes drops the 2 oldest entries and then appends ages 1 and 0.
    const bool oldestCut = DropOldest(count);
    for (std::size_t age = count; age-- > 0;)
        Append(h.Times[age], h.Freq[age], h.Volt[age]);
    // A min/max cannot lose a value, so a partly cut column is recomputed from the entries it
    // keeps.
    if (oldestCut)
        RefreshOldest(h);
    Remember(h);
}

void TChartColumns::Rebuild(const TChartHistories& h) {
    ++FRebuilds;
    FColumns.clear();
    FPoints = 0;
    FSize = CommonSize(h);
    for (std::size_t age = FSize; age-- > 0;)
        Append(h.Times[age], h.Freq[age], h.Volt[age]);
    FValid = true;
    Remember(h);
}

void TChartColumns::Remember(const TChartHistories& h) {
    FSeen[0] = {h.Times.PushCount(), h.Times.RewriteCount()};
    FSeen[1] = {h.Freq.PushCount(), h.Freq.RewriteCount()};
    FSeen[2] = {h.Volt.PushCount(), h.Volt.RewriteCount()};
}

void TChartColumns::Append(double t, float freq, float volt) {
    // A time of 0 marks an unfilled entry. Such entries all get index 0 and merge only with each
    // other.
    const bool empty = t == 0;
    const int64_t index = empty || !FGrid.Usable() ? 0 : FGrid.ColumnOf(t);
    if (!FColumns.empty()) {
        TChartColumn& last = FColumns.back();
        // Only the last column can take the entry, so out-of-order times open a new column even
        // for an index used before.
        if (last.Empty == empty && last.Index == index) {
            ++last.Count;
            if (!empty) {
                ++FPoints;
                last.Freq.Add(freq);
                if (FWithVolt)
                    last.Volt.Add(volt);
            }
            return;
        }
    }
    TChartColumn& c = FColumns.emplace_back();
    c.Index = index;
    c.Count = 1;
    c.Empty = empty;
    if (!empty) {
        ++FPoints;
        c.Freq.Start(freq);
        if (FWithVolt)
            c.Volt.Start(volt);
    }
}

// Returns true when it stopped inside a non-empty column, whose min/max no longer match its
// entries. Running out of columns returns false.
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
    }
    return false;
}

void TChartColumns::RefreshOldest(const TChartHistories& h) {
    TChartColumn& oldest = FColumns.front();
    // The oldest column holds the oldest entries: ages FSize - Count .. FSize - 1.
    std::size_t age = FSize - 1;
    oldest.Freq.Start(h.Freq[age]);
    if (FWithVolt)
        oldest.Volt.Start(h.Volt[age]);
    // Walks toward younger ages. With FSize 10 and Count 3 it reads ages 9, 8 and 7.
    for (std::size_t n = 1; n < oldest.Count; ++n) {
        --age;
        oldest.Freq.Add(h.Freq[age]);
        if (FWithVolt)
            oldest.Volt.Add(h.Volt[age]);
    }
}

bool TChartColumns::Range(bool volt, double& min, double& max) const {
    // Leaves min and max untouched when nothing is there to measure.
    if (FPoints == 0 || (volt && !FWithVolt))
        return false;
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    for (const TChartColumn& c : FColumns) {
        if (c.Empty)
            continue;
        const TMinMax& v = volt ? c.Volt : c.Freq;
        lo = std::min(lo, v.Min);
        hi = std::max(hi, v.Max);
    }
    min = lo;
    max = hi;
    return true;
}
