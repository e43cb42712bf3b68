#pragma once
// The inside of the chart's plot (within its frame) as a paint of the whole chart leaves
// it, pixel column by pixel column: white, the grid, the lines over it, and the ends of
// tick marks that reach in. From one reading to the next most of it stays as it was: the
// lines move a pixel or two and the grid moves with the time axis. Knowing what the
// window already shows, a new frame changes only the pixels that differ, where painting
// the plot afresh wrote every pixel of it into memory the display shares, for most of the
// window's cost at a slow pace.
#include "ChartLayout.h"
#include "SeriesStrokes.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

// The rows one line covers in one pixel column; none when Top > Bottom.
struct TColumnRun {
    int Top = 1;
    int Bottom = 0;
    bool Contains(int y) const { return y >= Top && y <= Bottom; }
    bool operator==(const TColumnRun&) const = default;
};

class TPlotScene {
public:
    // The inside of layout's plot showing the grid and tick marks of layout and lines in
    // their colours. False when the scene cannot stand for what the full paint draws: a
    // label inside the plot, a grid line that does not cross it, a slanted mark, or a line
    // that visits a pixel column twice.
    bool Build(const TChartLayout& layout, const TChartLineSpans& lines, QColor gridColour);

    // Writes into image, whose pixel (0, 0) is the plot's point -offset, the pixels where
    // this scene differs from before, which the image shows. False, with nothing written,
    // when the two are not alike enough to compare (another inside, grid rows, lines or
    // colours) or the image does not hold the whole inside.
    bool PaintChanges(const TPlotScene& before, QImage& image, QPoint offset) const;

private:
    int Column(int x) const { return x - FInside.left(); }
    bool SameColumnLook(const TPlotScene& other, int column) const;

    QRect FInside;
    std::vector<QRgb> FColours; // per line
    QRgb FGrid = 0;
    std::vector<uint8_t> FGridRow;               // per row of the inside
    std::vector<uint8_t> FGridColumn;            // per column of the inside
    std::vector<std::vector<TColumnRun>> FLines; // per line, per column of the inside
    // Tick mark pixels inside, by column: rows FMarkRows[FMarkStart[c] .. FMarkStart[c+1]).
    std::vector<int> FMarkStart;
    std::vector<int> FMarkRows;
};
