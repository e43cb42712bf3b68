#pragma once
// The live chart of the main window: its lines (the frequency on the left axis, the
// voltage on the right one) over a date-time bottom axis. Drawn with QPainter from min/max
// columns one pixel wide that are kept up to date as readings arrive, so neither a redraw
// nor a paint costs more with a longer history. On screen, a new reading repaints only what
// changed (see TPartialPaint).
#include "ChartAxis.h"
#include "ChartColumns.h"
#include "ChartLabels.h"
#include "ChartLayout.h"
#include "ChartSeries.h"
#include "DateTime.h"
#include "MonitorPorts.h"
#include "PartialPaint.h"

#include <QWidget>

#include <vector>

class QPainter;

class TChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit TChartWidget(QWidget* parent = nullptr);

    // The lines in the order they are drawn, each over the ones before: the frequency
    // (the design's Series1), then the voltage (Series2).
    const std::vector<TChartSeries>& Lines() const { return FLines; }
    const TChartColumns& Columns() const { return FColumns; }
    const TChartAxis& LeftAxis() const { return FLeftAxis; }
    const TChartAxis& RightAxis() const { return FRightAxis; }
    const TChartAxis& BottomAxis() const { return FBottomAxis; }

    // Settings of the axes: right axis visible and automatic exactly when voltage is shown,
    // no right grid; left and bottom grids; left axis automatic or fixed. The next redraw
    // builds the columns afresh.
    void ConfigureAxes(const TChartAxisSettings& axes);

    // Brings the lines up to date with the histories (one per line, in the order of
    // Lines(); a line without one stays empty); the bottom axis shows the display window
    // ending at now. Keeps the right axis, while a line on it has readings, at least
    // voltMinAxisSpan wide. Schedules one repaint, however often it is called before the
    // repaint happens.
    void RedrawChart(const TChartHistories& histories, TDateTime now, int displayWindowSeconds,
                     float voltMinAxisSpan);
    // Fixes the right axis to voltMinAxisSpan around the middle of its current range; it
    // stays manual until the axes are configured again.
    void ApplyVoltAxisMinSpan(float voltMinAxisSpan);

    // Draws the whole chart into rect; the widget's paint event and off-screen renderers
    // use it.
    void Paint(QPainter& painter, const QRect& rect) const;

    // Paints on screen that changed only what differed from the frame before.
    uint64_t PartialPaints() const { return FPartial.PartialPaints(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TChartAxis& Axis(TChartSide side) { return side == TChartSide::Left ? FLeftAxis : FRightAxis; }
    // Whether a line on side has readings.
    bool HasReadings(TChartSide side) const;
    // Lets automatic axes follow their lines.
    void FollowData();
    TChartLayout Layout(const QRect& rect) const;
    // The layout of the whole widget for the axes as they are now, kept for the paints
    // until the axes, the size or the font change.
    const TChartLayout& CurrentLayout();
    // Draws the whole chart into rect laid out as l, with lines as l places them.
    void PaintLayout(QPainter& p, const QRect& rect, const TChartLayout& l,
                     const TChartLineSpans& lines) const;
    // Marks and labels of the three axes, in black.
    void DrawAxes(QPainter& p, const TChartLayout& l) const;
    // The pixel columns of the lines as l places them; none for a line whose axis is
    // hidden, or for all without a time range.
    TChartLineSpans LineSpans(const TChartLayout& l) const;
    // Asks for the paint of a new frame.
    void RequestPaint();

    TChartColumns FColumns;
    std::vector<TChartSeries> FLines;
    TChartAxis FLeftAxis;
    TChartAxis FRightAxis;
    TChartAxis FBottomAxis;
    mutable TChartLabels FLabels;
    TChartLayout FLayout;
    bool FLayoutValid = false;
    TPartialPaint FPartial;
};
