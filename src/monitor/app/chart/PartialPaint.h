#pragma once
// Painting the chart on screen by its changes, and what the window shows of it.
//
// A frame is painted by its changes only when the window holds a frame this object saw
// painted there and could describe, laid out alike (same size, plot and value axes, bottom
// axis drawn the same way); when the paint's region lies within the area that changes (the
// plot's inside and the strip below it); and when the painter writes straight into the
// window's pixels over the whole inside. Anything else is painted whole. New data must reach
// all of the plot's inside in one paint: a paint that leaves part of it out while new data
// waits forgets what the window shows, so the frame after it is painted whole.
#include "ChartLayout.h"
#include "PlotScene.h"
#include "SeriesStrokes.h"

#include <QColor>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <functional>

class QPainter;

class TPartialPaint {
public:
    explicit TPartialPaint(QColor gridColour) : FGridColour(gridColour) {}

    // What to repaint for a new frame of a widget of size laid out as layout: the area that
    // changes when a paint by changes may follow, or else the whole widget.
    QRegion AreaToRepaint(const TChartLayout& layout, QSize size) const;
    // The data or the axes changed: the next paint must cover the plot's inside.
    void NoteNewData() { FNewData = true; }

    // Paints the frame of lines in a widget of size laid out as layout by writing only what
    // differs from the frame on screen, and the strip below the plot afresh with
    // drawAxes; painter paints region of the window. False, with nothing drawn, when the
    // frame has to be painted whole.
    bool PaintChanges(QPainter& painter, const TChartLayout& layout, QSize size,
                      const QRegion& region, const TChartLineSpans& lines,
                      const std::function<void(QPainter&)>& drawAxes);
    // A whole paint of region of the window, for the same frame.
    void NoteWholePaint(const TChartLayout& layout, QSize size, const QRegion& region,
                        const TChartLineSpans& lines);

    // Frames painted by their changes.
    uint64_t PartialPaints() const { return FPartialPaints; }

private:
    bool LaidOutAsShown(const TChartLayout& layout, QSize size) const;
    static QRegion ChangingArea(const TChartLayout& layout, QSize size);

    QColor FGridColour;
    // What the window shows, as last painted there; FShown false when that is unknown.
    TPlotScene FScene;
    TChartLayout FLayout;
    QSize FSize;
    bool FShown = false;
    bool FNewData = false;
    uint64_t FPartialPaints = 0;
};
