/*
 * Checks TChartColumns against a reference that decimates the whole history from scratch.
 * TChartColumns cuts the time and value histories into runs of consecutive readings that share a
 * pixel column, and each run keeps its count and its values' first, last, lowest and highest. A
 * synthetic feed pushes readings 60 a second, Update lays a window that ends at the newest
 * reading, and ExpectAsFullDecimation compares every run. The tests cover appends and wraps, view
 * changes, histories edited other than by Push, a clock stepping back and small hand-made cases,
 * and count rebuilds to check when the columns are recounted.
 */
#include "ChartColumns.h"

#include "DateTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Fixed origin for every feed and hand-made history. Times are in days, so seconds are divided by
// SecondsPerDay throughout.
const TDateTime Start = EncodeDateTime({2026, 12, 14, 12, 0, 0, 0});

// The monitor's three histories, fed one reading at a time.
struct THistories {
    THistory<double> Times;
    THistory<float> Freq;
    THistory<float> Volt;
    // All three histories are resized alike so that one age indexes the same reading in each.
    // Entries not yet pushed read as time 0, which the reference treats as empty.
    explicit THistories(std::size_t size) {
        Times.Resize(size);
        Freq.Resize(size);
        Volt.Resize(size);
    }
    void Push(double t, float f, float v) {
        Times.Push(t);
        Freq.Push(f);
        Volt.Push(v);
    }
    // The frequency line, and the voltage line when withVolt.
    TChartHistories View(bool withVolt = true) const {
        // A null voltage pointer leaves the second line unfilled, so Filled(1) is false and
        // Values(1) is empty.
        return {Times, {&Freq, withVolt ? &Volt : nullptr}};
    }
};

// A grid reading: 60 a second, a slow swing with noise, and now and then a one-reading
// spike up or down.
struct TFeed {
    // Counts readings from Start. Tests move it by hand to jump the clock forward or back.
    long long Index = 0;
    double SecondsPerReading = 1.0 / 60;
    void Next(THistories& h) {
        const double t = Start + Index * SecondsPerReading / SecondsPerDay;
        float f = 60.0f + 0.02f * static_cast<float>(std::sin(Index * 0.004)) +
                  0.003f * static_cast<float>(std::sin(Index * 2.3));
        // Reading 0 is divisible by 997, 1493 and 1301 alike, so the very first reading carries
        // both spikes and the dip together: 60 + 0.08 - 0.09 = 59.99 Hz and 120 - 15 = 105 V.
        if (Index % 997 == 0)
            f += 0.08f;
        if (Index % 1493 == 0)
            f -= 0.09f;
        const float v = 120.0f + 4.0f * static_cast<float>(std::sin(Index * 0.0011)) +
                        (Index % 1301 == 0 ? -15.0f : 0.0f);
        h.Push(t, f, v);
        ++Index;
    }
    // Time of the last pushed reading, Index - 1, which Update uses as the window's right end.
    TDateTime Now() const { return Start + (Index - 1) * SecondsPerReading / SecondsPerDay; }
};

// The reference: the whole history, oldest first, cut into runs of one column each and
// each run's values looked at directly.
struct TRefColumn {
    int64_t Index;
    uint32_t Count;
    bool Empty;
    std::vector<float> Freq, Volt;
};

std::vector<TRefColumn> FullDecimation(const THistories& h, const TColumnGrid& grid) {
    std::vector<TRefColumn> columns;
    // age runs from Size - 1 down to 0, oldest to newest. The post-decrement test stops at 0
    // without the unsigned index wrapping, and an empty history gives no columns.
    for (std::size_t age = h.Times.Size(); age-- > 0;) {
        const double t = h.Times[age];
        const bool empty = t == 0;
        // Every empty entry gets index 0, so adjacent empty entries merge into one run whatever
        // the grid.
        const int64_t index = empty ? 0 : grid.ColumnOf(t);
        // A run ends when emptiness or the column changes. A column the readings leave and later
        // come back to, as after a clock step back, therefore gets a second run rather than being
        // merged.
        if (columns.empty() || columns.back().Empty != empty || columns.back().Index != index)
            columns.push_back({index, 0, empty, {}, {}});
        ++columns.back().Count;
        if (!empty) {
            columns.back().Freq.push_back(h.Freq[age]);
            columns.back().Volt.push_back(h.Volt[age]);
        }
    }
    return columns;
}

// values is never empty here, since each non-empty run pushed at least one value. min_element and
// max_element return the first lowest and the first highest, so MinFirst holds when the lowest
// comes no later than the highest. A single reading has lo == hi and counts as MinFirst.
void ExpectSameValues(const TMinMax& m, const std::vector<float>& values) {
    const auto lo = std::min_element(values.begin(), values.end());
    const auto hi = std::max_element(values.begin(), values.end());
    EXPECT_EQ(m.Min, *lo);
    EXPECT_EQ(m.Max, *hi);
    EXPECT_EQ(m.First, values.front());
    EXPECT_EQ(m.Last, values.back());
    EXPECT_EQ(m.MinFirst, lo <= hi);
}

// Every column of the incremental columns against the full decimation of the same history
// on the same grid.
void ExpectAsFullDecimation(const TChartColumns& columns, const THistories& h) {
    // Empty runs are compared only by count. Points must equal the readings in the non-empty runs,
    // and voltage is checked only when the columns filled that line.
    const std::vector<TRefColumn> expected = FullDecimation(h, columns.Grid());
    const auto& actual = columns.Columns();
    ASSERT_EQ(actual.size(), expected.size());
    std::size_t points = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("column " + std::to_string(i));
        const TChartColumn& a = actual[i];
        const TRefColumn& e = expected[i];
        ASSERT_EQ(a.Empty, e.Empty);
        ASSERT_EQ(a.Count, e.Count);
        if (e.Empty)
            continue;
        points += e.Count;
        EXPECT_EQ(a.Index, e.Index);
        ExpectSameValues(columns.Values(0)[i], e.Freq);
        if (columns.Filled(1))
            ExpectSameValues(columns.Values(1)[i], e.Volt);
    }
    EXPECT_EQ(columns.Points(), points);
}

// Defaults: a 600 s window over 546 pixel columns, with the voltage line.
struct TView {
    int WindowSeconds = 600;
    int Width = 546;
    bool WithVolt = true;
};

// The window starts WindowSeconds before the newest reading, so the plot ends at it.
void Update(TChartColumns& columns, const THistories& h, const TFeed& feed, const TView& v) {
    columns.Update(h.View(v.WithVolt), feed.Now() - v.WindowSeconds / SecondsPerDay,
                   v.WindowSeconds, v.Width);
}

} // namespace

TEST(ChartColumnsTest, AppendsAndWrapsAgreeWithAFullDecimation) {
    // A history of 6000 readings at 60 a second behind a 600 s window: its oldest column
    // lies inside the plot and loses readings one by one, the case that must recount it.
    struct {
        const char* Name;
        std::size_t Size;
        TView View;
        int Burst; // readings between two updates, as with "Plot Every"
    } cases[] = {
        {"36 000 readings, every reading", 36000, {600, 546, true}, 1},
        {"6 000 readings, a sixth of the window", 6000, {600, 546, true}, 1},
        {"6 000 readings, every 7th", 6000, {600, 546, true}, 7},
        {"300 readings, sparse columns", 300, {50, 546, false}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THistories h(c.Size);
        TFeed feed;
        // With a third filled, the older two thirds are empty and form one leading empty run.
        for (std::size_t i = 0; i < c.Size / 3; ++i) // a third filled, the rest still empty
            feed.Next(h);
        TChartColumns columns;
        Update(columns, h, feed, c.View);
        ExpectAsFullDecimation(columns, h);

        // Two and a half times round the history: the empty entries fall out first, then
        // the oldest readings, column after column.
        const long long updates = static_cast<long long>(c.Size) * 5 / 2 / c.Burst;
        for (long long u = 0; u < updates; ++u) {
            for (int b = 0; b < c.Burst; ++b)
                feed.Next(h);
            Update(columns, h, feed, c.View);
            if (u % 1999 == 0) {
                SCOPED_TRACE("update " + std::to_string(u));
                ExpectAsFullDecimation(columns, h);
            }
        }
        EXPECT_GT(h.Times.PushCount(), 2 * c.Size);
        ExpectAsFullDecimation(columns, h);
        // The first Update is the one rebuild.
        EXPECT_EQ(columns.Rebuilds(), 1u) << "appends alone never rebuild";
    }
}

TEST(ChartColumnsTest, WidthWindowAndVoltageChangesRebuildAndAgreeAfterwards) {
    THistories h(36000);
    TFeed feed;
    TView view;
    TChartColumns columns;
    // 40000 readings into 36000 entries: the history has already wrapped before the first Update.
    for (int i = 0; i < 40000; ++i)
        feed.Next(h);
    Update(columns, h, feed, view);

    struct {
        const char* Name;
        TView View;
    } changes[] = {
        {"narrower plot", {600, 265, true}},
        {"wider plot", {600, 816, true}},
        {"shorter display window", {50, 816, true}},
        {"voltage off", {50, 816, false}},
        {"voltage on, longer window", {600, 546, true}},
    };
    uint64_t rebuilds = columns.Rebuilds();
    for (const auto& c : changes) {
        SCOPED_TRACE(c.Name);
        view = c.View;
        Update(columns, h, feed, view);
        // Each change of width, window or voltage must rebuild exactly once.
        EXPECT_EQ(columns.Rebuilds(), ++rebuilds);
        EXPECT_EQ(columns.Grid().Width, view.Width);
        EXPECT_EQ(columns.Grid().WindowSeconds, view.WindowSeconds);
        EXPECT_TRUE(columns.Filled(0));
        EXPECT_EQ(columns.Filled(1), view.WithVolt);
        EXPECT_EQ(columns.Values(1).size(), view.WithVolt ? columns.Columns().size() : 0u);
        ExpectAsFullDecimation(columns, h);
        // 5000 more readings with the same view must only append.
        for (int i = 0; i < 5000; ++i) {
            feed.Next(h);
            Update(columns, h, feed, view);
        }
        EXPECT_EQ(columns.Rebuilds(), rebuilds) << "the same view again needs no rebuild";
        ExpectAsFullDecimation(columns, h);
    }
}

TEST(ChartColumnsTest, HistoriesChangedOtherThanByPushingAreReadAgain) {
    const TView view;
    struct {
        const char* Name;
        void (*Change)(THistories&);
    } cases[] = {
        // A new run seeds the histories: every time empty, the frequency the first reading's.
        {"seeded",
         [](THistories& h) {
             // Every time is 0, so every entry becomes empty.
             h.Times.Fill(0);
             h.Freq.Fill(59.95f);
         }},
        // The first reading with a voltage fills the voltage history with it.
        {"voltage filled", [](THistories& h) { h.Volt.Fill(118.5f); }},
        {"one entry rewritten", [](THistories& h) { h.Freq[20000] = 61.0f; }},
        {"resized by new settings",
         [](THistories& h) {
             h.Times.Resize(3000);
             h.Freq.Resize(3000);
             h.Volt.Resize(3000);
         }},
        {"more readings than the history holds",
         [](THistories& h) {
             for (int i = 0; i < 36000; ++i)
                 h.Push(Start + (100000 + i) / 60.0 / SecondsPerDay, 60.01f, 121.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THistories h(36000);
        TFeed feed;
        for (int i = 0; i < 50000; ++i)
            feed.Next(h);
        TChartColumns columns;
        Update(columns, h, feed, view);
        c.Change(h);
        // The next readings follow the latest time any case pushes, 135999 readings after Start.
        // For the cases that push nothing, the clock jumps forward well beyond the 600 s window.
        feed.Index = 100000 + 36000;
        for (int i = 0; i < 100; ++i) {
            feed.Next(h);
            Update(columns, h, feed, view);
        }
        // One rebuild for the first Update and one for noticing the change; the 100 appends after
        // it add none.
        EXPECT_EQ(columns.Rebuilds(), 2u);
        ExpectAsFullDecimation(columns, h);
    }
}

TEST(ChartColumnsTest, AClockSteppingBackIsFollowedAsTheReadingsCame) {
    // Local time at the end of summer time: the newest readings are an hour older than
    // the ones before them.
    THistories h(3000);
    TFeed feed;
    TChartColumns columns;
    const TView view{50, 546, true};
    for (int i = 0; i < 2000; ++i)
        feed.Next(h);
    Update(columns, h, feed, view);
    // 60 * 60 * 60 readings is an hour at 60 a second, so the next reading lies about an hour
    // before the one pushed just ahead of it.
    feed.Index -= 60 * 60 * 60;
    for (int i = 0; i < 4000; ++i) {
        feed.Next(h);
        Update(columns, h, feed, view);
        if (i % 500 == 0)
            ExpectAsFullDecimation(columns, h);
    }
    ExpectAsFullDecimation(columns, h);
    // Stepping back is followed by appending alone, without a rebuild.
    EXPECT_EQ(columns.Rebuilds(), 1u);
}

TEST(ChartColumnsTest, ManyReadingsPerColumnKeepTheirExtremesInOrder) {
    THistories h(8);
    // Column 0: 5, 1, 9, 4 (low before high). Column 1: 3, 8, 0, 2 (high before low).
    const float ys[] = {5, 1, 9, 4, 3, 8, 0, 2};
    // Times 0.1, 0.35, 0.6 and 0.85 s fall in column 0 and 1.1 to 1.85 s in column 1 of a 2 s
    // window over 2 columns. Each voltage is 100 plus the frequency value.
    for (int i = 0; i < 8; ++i)
        h.Push(Start + (0.1 + i * 0.25) / SecondsPerDay, ys[i], 100 + ys[i]);
    TChartColumns columns;
    // Two columns over 2 s: four readings each.
    columns.Update(h.View(), Start, 2, 2);
    const auto& cols = columns.Columns();
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[0].Index, 0);
    EXPECT_EQ(cols[0].Count, 4u);
    EXPECT_EQ(columns.Values(0)[0].First, 5);
    EXPECT_EQ(columns.Values(0)[0].Min, 1);
    EXPECT_EQ(columns.Values(0)[0].Max, 9);
    EXPECT_EQ(columns.Values(0)[0].Last, 4);
    EXPECT_TRUE(columns.Values(0)[0].MinFirst);
    EXPECT_EQ(cols[1].Index, 1);
    EXPECT_EQ(columns.Values(0)[1].Min, 0);
    EXPECT_EQ(columns.Values(0)[1].Max, 8);
    EXPECT_EQ(columns.Values(0)[1].Last, 2);
    EXPECT_FALSE(columns.Values(0)[1].MinFirst);
    EXPECT_EQ(columns.Values(1)[1].Min, 100);
    EXPECT_EQ(columns.Values(1)[1].Max, 108);

    double min, max;
    // Range spans all columns: frequency 0 to 9, and voltage 100 to 109 because column 0's 9
    // becomes 109.
    ASSERT_TRUE(columns.Range(0, min, max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 9);
    ASSERT_TRUE(columns.Range(1, min, max));
    EXPECT_EQ(min, 100);
    EXPECT_EQ(max, 109);
}

TEST(ChartColumnsTest, SparseReadingsKeepTheirOwnColumnsAndEmptyOnesAreNotCounted) {
    // Three readings in five entries: the two oldest stay empty and become one run of count 2.
    THistories h(5); // two entries stay empty
    h.Push(Start, 1, 0);
    h.Push(Start + 0.505 / SecondsPerDay, 2, 0);
    h.Push(Start + 0.995 / SecondsPerDay, 3, 0);
    TChartColumns columns;
    // A 1 s window over 100 columns gives 0.01 s per column, so 0.505 s lands in column 50 and
    // 0.995 s in column 99.
    columns.Update(h.View(false), Start, 1, 100);
    const auto& cols = columns.Columns();
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_TRUE(cols[0].Empty);
    EXPECT_EQ(cols[0].Count, 2u);
    EXPECT_EQ(cols[1].Index, 0);
    EXPECT_EQ(cols[2].Index, 50);
    EXPECT_EQ(cols[3].Index, 99);
    EXPECT_EQ(columns.Points(), 3u);
    double min, max;
    EXPECT_FALSE(columns.Range(1, min, max)) << "voltage is not shown";

    THistories none(5);
    TChartColumns empty;
    // A history with every entry empty has no points and no range.
    empty.Update(none.View(), Start, 1, 100);
    EXPECT_EQ(empty.Points(), 0u);
    EXPECT_FALSE(empty.Range(0, min, max));
}

TEST(ChartColumnsTest, ColumnOfCountsWholeColumnsFromTheOrigin) {
    const TColumnGrid grid{Start, 600, 600}; // one column a second
    EXPECT_EQ(grid.ColumnOf(Start), 0);
    EXPECT_EQ(grid.ColumnOf(Start + 0.999 / SecondsPerDay), 0);
    EXPECT_EQ(grid.ColumnOf(Start + 1.001 / SecondsPerDay), 1);
    EXPECT_EQ(grid.ColumnOf(Start - 0.001 / SecondsPerDay), -1);
    // 30.5 days is 30 * 86400 + 43200 seconds, one column each.
    EXPECT_EQ(grid.ColumnOf(Start + 30.5), 30 * 86400 + 43200) << "a month on";
    // Nonsense stays defined.
    EXPECT_LT(grid.ColumnOf(NAN), -1000000000000000000);
    EXPECT_GT(grid.ColumnOf(1e300), 1000000000000000000);
    // A zero window or a zero width makes the grid unusable.
    EXPECT_FALSE((TColumnGrid{Start, 0, 600}).Usable());
    EXPECT_FALSE((TColumnGrid{Start, 600, 0}).Usable());
}
