#pragma once
// The live chart of the main window: frequency (Series1, left axis) and voltage (Series2,
// right axis) over a date-time bottom axis. Drawn with QPainter; each series is decimated
// to min/max per pixel column, so a redraw costs the plot's width, not the history length.
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "DateTime.h"
#include "History.h"
#include "MonitorPorts.h"

#include <QWidget>

class QPainter;

// The three histories the chart is rebuilt from, [0] newest; a time of 0 marks an empty
// entry.
struct TChartHistories {
    const THistory<double>& Times;
    const THistory<float>& Freq;
    const THistory<float>& Volt;
};

class TChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit TChartWidget(QWidget* parent = nullptr);

    TChartSeries& Series1() { return FSeries1; }
    TChartSeries& Series2() { return FSeries2; }
    TChartAxis& LeftAxis() { return FLeftAxis; }
    TChartAxis& RightAxis() { return FRightAxis; }
    TChartAxis& BottomAxis() { return FBottomAxis; }

    // Settings of the axes: right axis visible and automatic exactly when voltage is shown,
    // no right grid; left and bottom grids; left axis automatic or fixed.
    void ConfigureAxes(const TChartAxisSettings& axes);

    // Refills both series from the histories, oldest first; the bottom axis shows the
    // display window ending at now. Keeps the voltage axis at least voltMinAxisSpan wide.
    void RedrawChart(const TChartHistories& histories, TDateTime now, int displayWindowSeconds,
                     bool showVoltage, float voltMinAxisSpan);
    // Fixes the right axis to voltMinAxisSpan around the middle of its current range; it
    // stays manual until the axes are configured again.
    void ApplyVoltAxisMinSpan(float voltMinAxisSpan);

    // Lets automatic axes follow the series and schedules a repaint; call after changing
    // the series directly.
    void DataChanged();

    // Draws the whole chart into rect; the widget's paint event and off-screen renderers
    // use it.
    void Paint(QPainter& painter, const QRect& rect) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TChartSeries FSeries1;
    TChartSeries FSeries2;
    TChartAxis FLeftAxis;
    TChartAxis FRightAxis;
    TChartAxis FBottomAxis;
};
