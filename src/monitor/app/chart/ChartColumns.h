#pragma once
// The chart's lines reduced to columns of a fixed time grid: however many readings fall
// into one column, it keeps their first, lowest, highest and last value, so the drawn line
// looks the same as the full one while drawing costs the plot's width, not the history's
// length.
//
// The columns are kept up to date as readings arrive: each update adds the readings pushed
// since the last one and takes away those that fell out of the history, so its cost does
// not grow with the history. The grid is fixed in time when the columns are rebuilt (its
// origin is the start of the display window then), and the chart moves along it as time
// passes; the columns are rebuilt only when the display window, the plot's width or what
// is shown changes, or when the histories were changed other than by pushing.
#include "DateTime.h"
#include "History.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// The histories the chart is drawn from, [0] newest: the times, where 0 marks an empty
// entry, and the values of each line in the chart's order of lines. A line without a
// history is not filled (the voltage while it is not shown).
struct TChartHistories {
    const THistory<double>& Times;
    std::vector<const THistory<float>*> Values;
};

// The values of one line within one column, in the order the line visits them.
struct TMinMax {
    float First = 0;
    float Min = 0;
    float Max = 0;
    float Last = 0;
    bool MinFirst = true; // the lowest value comes before the highest one

    void Start(float y) {
        First = Min = Max = Last = y;
        MinFirst = true;
    }
    void Add(float y) {
        if (y < Min) {
            Min = y;
            MinFirst = false; // the newest extreme is the low one: it comes last
        } else if (y > Max) {
            Max = y;
            MinFirst = true;
        }
        Last = y;
    }
};

// Columns of equal duration: Width of them span WindowSeconds, column 0 starts at Origin.
struct TColumnGrid {
    TDateTime Origin = 0;
    int WindowSeconds = 0;
    int Width = 0;

    bool Usable() const { return WindowSeconds > 0 && Width > 0; }
    // Columns per day.
    double Scale() const { return Width * SecondsPerDay / WindowSeconds; }
    // The column a date-time falls into: floor((t - Origin) * Scale), limited to the range
    // of the type (NaN gives the lowest).
    int64_t ColumnOf(TDateTime t) const;
};

// A run of history entries, oldest first, that fall into one column. Entries without a
// time form runs of their own that are not drawn.
struct TChartColumn {
    int64_t Index = 0;
    uint32_t Count = 0;
    bool Empty = false;
};

class TChartColumns {
public:
    // Brings the columns up to date with the histories, for a display window of
    // windowSeconds starting at start and a plot width pixels wide. Rebuilds from the whole
    // history after Invalidate, when windowSeconds, width or the lines filled changed, or
    // when the histories were changed other than by pushing.
    void Update(const TChartHistories& histories, TDateTime start, int windowSeconds, int width);
    // The next Update rebuilds.
    void Invalidate() { FValid = false; }

    // Oldest first. Every entry of the histories is in exactly one column.
    const std::deque<TChartColumn>& Columns() const { return FColumns; }
    // The values of a line in each column, alongside Columns() (an empty column's are
    // meaningless); none for a line not filled.
    const std::deque<TMinMax>& Values(std::size_t line) const;
    bool Filled(std::size_t line) const;
    const TColumnGrid& Grid() const { return FGrid; }
    // Readings with a time, the ones drawn.
    std::size_t Points() const { return FPoints; }
    // Lowest and highest value of a line over all readings drawn; false when there are
    // none or the line is not filled.
    bool Range(std::size_t line, double& min, double& max) const;
    // How often the columns were built from the whole history.
    uint64_t Rebuilds() const { return FRebuilds; }

private:
    struct TSeen {
        uint64_t Pushes = 0;
        uint64_t Rewrites = 0;
    };

    void Rebuild(const TChartHistories& histories);
    // The entry of the given age: into the newest column, or a new one.
    void Append(const TChartHistories& histories, std::size_t age);
    // Takes the count oldest entries away; true when the oldest column remains with fewer
    // entries than it had.
    bool DropOldest(std::size_t count);
    // The oldest column again from the entries it still holds.
    void RefreshOldest(const TChartHistories& histories);
    void Remember(const TChartHistories& histories);
    static std::size_t CommonSize(const TChartHistories& histories);

    // Whether the histories fill the same lines as at the last update.
    bool SameLines(const TChartHistories& histories) const;

    std::deque<TChartColumn> FColumns;
    std::vector<std::deque<TMinMax>> FValues; // per line; empty for a line not filled
    std::vector<bool> FFilled;                // per line
    TColumnGrid FGrid;
    bool FValid = false;
    std::size_t FSize = 0; // entries of each history, all in the columns
    std::size_t FPoints = 0;
    TSeen FSeenTimes;
    std::vector<TSeen> FSeenValues; // per line
    uint64_t FRebuilds = 0;
};
