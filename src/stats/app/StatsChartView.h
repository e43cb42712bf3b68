#pragma once
// The "Charts" tab of the statistics window: a year of daily statistics, or a day's
// histograms, read from the files the program wrote. A year selector and a day list pick
// what is shown; a click on a day of the year view shows its histograms; the pointer's
// day or bin is told in a tooltip. The panels keep a readable height: where the tab is
// smaller, they scroll.
#include "StatsCharts.h"
#include "StatsYearFiles.h"

#include <QTimer>
#include <QWidget>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class TStatsChartCanvas;

class TStatsChartView : public QWidget {
public:
    explicit TStatsChartView(QWidget* parent = nullptr);

    // Reads the files of the selected year again, soon; many calls in a row read once.
    void ScheduleRefresh();
    // Reads them now.
    void Refresh();

    // What the tab shows: the year, and "" or the day of the histograms.
    void ShowYear(int year);
    void ShowDay(const std::string& dateStr);
    int Year() const;
    std::string Day() const;

    // What a failed read left to say ("" when the files were read).
    const std::string& Problem() const { return FProblem; }
    const TStatsYear& Stats() const { return FStats; }
    TStatsChartCanvas* Canvas() const { return FCanvas; }
    QScrollArea* Scroller() const { return FScroller; }
    // "Zoom to data": the year view's axis from the first to the last day with a row (on,
    // as at start) or over the whole year.
    void SetZoomToData(bool on);
    bool ZoomToData() const;

private:
    void FillDayList();
    // The canvas's height for the panels now shown, and a repaint.
    void UpdateCanvas();

    QSpinBox* FYear = nullptr;
    QComboBox* FDay = nullptr;
    QLabel* FStatus = nullptr;
    QCheckBox* FZoom = nullptr;
    QScrollArea* FScroller = nullptr;
    TStatsChartCanvas* FCanvas = nullptr;
    QTimer FRefreshTimer;
    TStatsYear FStats;
    THistYear FHist;
    std::string FProblem;
    bool FFilling = false;
};

// The painted area of the tab.
class TStatsChartCanvas : public QWidget {
public:
    TStatsChartCanvas(TStatsChartView& view, QWidget* parent);

    // The tooltip's text for a point, "" where nothing is under it.
    std::string HoverText(const QPoint& at) const;
    // The day of the year view under a point, "" elsewhere.
    std::string DayUnder(const QPoint& at) const;
    const TChartGeometry& Panels() const { return FPanels; }

    int ShownYear = 0;
    std::string ShownDay;
    bool ZoomToData = true;
    const TStatsYear* Stats = nullptr;
    const THistYear* Hist = nullptr;
    std::string Problem;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TStatsChartView& FView;
    TChartGeometry FPanels;
};
