#pragma once
// The live chart of the main window: frequency (Series1, left axis) and voltage (Series2,
// right axis) over a date-time bottom axis. Drawn with QPainter from min/max columns one
// pixel wide that are kept up to date as readings arrive, so neither a redraw nor a paint
// costs more with a longer history. On screen, while the axes keep their layout, a new
// reading repaints only the strip of the bottom axis and, inside the plot, the pixels that
// differ from what the window shows.
#include "ChartAxis.h"
#include "ChartColumns.h"
#include "ChartLabels.h"
#include "ChartLayout.h"
#include "ChartSeries.h"
#include "DateTime.h"
#include "MonitorPorts.h"
#include "PlotScene.h"

#include <QWidget>

class QPainter;

class TChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit TChartWidget(QWidget* parent = nullptr);

    const TChartSeries& Series1() const { return FSeries1; }
    const TChartSeries& Series2() const { return FSeries2; }
    const TChartColumns& Columns() const { return FColumns; }
    const TChartAxis& LeftAxis() const { return FLeftAxis; }
    const TChartAxis& RightAxis() const { return FRightAxis; }
    const TChartAxis& BottomAxis() const { return FBottomAxis; }

    // Settings of the axes: right axis visible and automatic exactly when voltage is shown,
    // no right grid; left and bottom grids; left axis automatic or fixed. The next redraw
    // builds the columns afresh.
    void ConfigureAxes(const TChartAxisSettings& axes);

    // Brings both series up to date with the histories (the voltage only when shown); the
    // bottom axis shows the display window ending at now. Keeps the voltage axis at least
    // voltMinAxisSpan wide. Schedules one repaint, however often it is called before the
    // repaint happens.
    void RedrawChart(const TChartHistories& histories, TDateTime now, int displayWindowSeconds,
                     bool showVoltage, float voltMinAxisSpan);
    // Fixes the right axis to voltMinAxisSpan around the middle of its current range; it
    // stays manual until the axes are configured again.
    void ApplyVoltAxisMinSpan(float voltMinAxisSpan);

    // Draws the whole chart into rect; the widget's paint event and off-screen renderers
    // use it.
    void Paint(QPainter& painter, const QRect& rect) const;

    // Paints on screen that changed only what differed from the frame before.
    uint64_t PartialPaints() const { return FPartialPaints; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Lets automatic axes follow the series.
    void FollowData();
    TChartLayout Layout(const QRect& rect) const;
    // The layout of the whole widget for the axes as they are now, kept for the paints
    // until the axes, the size or the font change.
    const TChartLayout& CurrentLayout();
    // Draws the whole chart into rect laid out as l; with scene, also describes the plot's
    // inside as drawn (false when it cannot be described).
    bool PaintLayout(QPainter& p, const QRect& rect, const TChartLayout& l,
                     TPlotScene* scene) const;
    // Marks and labels of the three axes, in black.
    void DrawAxes(QPainter& p, const TChartLayout& l) const;
    // The pixel columns of the two lines as l places them; empty for a line not drawn.
    void LineSpans(const TChartLayout& l, TSeriesSpans (&lines)[2]) const;
    // Where a new frame may differ from the one on screen, when the layout stays as it was
    // painted: the inside of the plot and the strip below it.
    static QRegion ChangingArea(const TChartLayout& l, const QSize& size);
    bool LaidOutAsPainted(const TChartLayout& l) const;
    // The frame painted on screen by changing only what differs; false when it has to be
    // painted whole.
    bool PaintChanges(QPainter& p, const TChartLayout& l, const QRegion& region);
    // Asks for the paint of a new frame: the changing area or the whole widget.
    void RequestPaint();

    TChartColumns FColumns;
    TChartSeries FSeries1;
    TChartSeries FSeries2;
    TChartAxis FLeftAxis;
    TChartAxis FRightAxis;
    TChartAxis FBottomAxis;
    mutable TChartLabels FLabels;
    TChartLayout FLayout;
    bool FLayoutValid = false;
    // What the window shows of the chart, as last painted there.
    TPlotScene FScene;
    TChartLayout FSceneLayout;
    QSize FSceneSize;
    bool FSceneValid = false;
    uint64_t FPartialPaints = 0;
};
