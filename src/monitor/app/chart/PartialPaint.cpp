/*
 * Decides, paint by paint, whether the on-screen chart can be updated by writing only what
 * changed, and keeps the record of what the window last showed. AreaToRepaint picks the region to
 * invalidate, PaintChanges tries the partial paint and returns false so the frame is painted
 * whole, and NoteWholePaint then records that whole paint. FScene, FLayout, FSize and FShown
 * describe the window's frame, and FNewData marks data the window does not show yet.
 */
#include "PartialPaint.h"

#include <QPainter>

namespace {

// Two value axes look alike only when visibility, grid, label alignment and every tick's mark,
// grid line, label box and text match in order.
bool SameLook(const TAxisLayout& a, const TAxisLayout& b) {
    if (a.Visible != b.Visible || a.GridVisible != b.GridVisible ||
        a.LabelAlignment != b.LabelAlignment || a.Ticks.size() != b.Ticks.size())
        return false;
    for (std::size_t i = 0; i < a.Ticks.size(); ++i) {
        const TAxisTick& s = a.Ticks[i];
        const TAxisTick& t = b.Ticks[i];
        if (s.Mark != t.Mark || s.Grid != t.Grid || s.LabelBox != t.LabelBox || s.Label != t.Label)
            return false;
    }
    return true;
}

QRect Inside(const TChartLayout& l) {
    return l.Plot.adjusted(1, 1, 0, 0);
}

// For example, a 400x300 widget whose plot bottom is 250 gives the full-width strip of rows 252 to
// 299.
QRect BelowPlot(const TChartLayout& l, QSize size) {
    const int top = l.Plot.bottom() + 2; // below the frame's bottom line
    return QRect(0, top, size.width(), size.height() - top);
}

} // namespace

QRegion TPartialPaint::ChangingArea(const TChartLayout& l, QSize size) {
    return QRegion(Inside(l)) + BelowPlot(l, size);
}

bool TPartialPaint::LaidOutAsShown(const TChartLayout& l, QSize size) const {
    // The bottom axis's ticks are left out because they shift with the time, and its strip is
    // repainted on every partial paint anyway.
    return FShown && size == FSize && l.Plot == FLayout.Plot && SameLook(l.Left, FLayout.Left) &&
           SameLook(l.Right, FLayout.Right) && l.Bottom.Visible == FLayout.Bottom.Visible &&
           l.Bottom.GridVisible == FLayout.Bottom.GridVisible &&
           l.Bottom.LabelAlignment == FLayout.Bottom.LabelAlignment;
}

QRegion TPartialPaint::AreaToRepaint(const TChartLayout& l, QSize size) const {
    if (LaidOutAsShown(l, size))
        return ChangingArea(l, size);
    return QRegion(QRect(QPoint(0, 0), size));
}

bool TPartialPaint::PaintChanges(QPainter& p, const TChartLayout& l, QSize size,
                                 const QRegion& region, const TChartLineSpans& lines,
                                 const std::function<void(QPainter&)>& drawAxes) {
    if (!LaidOutAsShown(l, size) || !(region - ChangingArea(l, size)).isEmpty())
        return false;
    const TRasterTarget target = RasterTargetOf(p);
    const QRect inside = Inside(l);
    // Pixels are written straight into the image, so the painter's clip must hold the whole
    // inside.
    if (!target.Image || !(QRegion(inside.translated(target.Offset)) - target.Clip).isEmpty())
        return false;
    TPlotScene scene;
    if (!scene.Build(l, lines, FGridColour) ||
        !scene.PaintChanges(FScene, *target.Image, target.Offset))
        return false;

    // The bottom axis moves with the time: its strip is painted afresh, with any label of
    // the other axes that reaches into it.
    const QRect below = BelowPlot(l, size);
    p.save();
    p.setClipRect(below);
    p.fillRect(below, Qt::white);
    drawAxes(p);
    p.restore();

    // The record moves on only after success; FSize already matched in LaidOutAsShown.
    FScene = std::move(scene);
    FLayout = l;
    FNewData = false;
    ++FPartialPaints;
    return true;
}

void TPartialPaint::NoteWholePaint(const TChartLayout& l, QSize size, const QRegion& region,
                                   const TChartLineSpans& lines) {
    if (!(QRegion(Inside(l)) - region).isEmpty()) {
        // Part of the inside kept what it showed: still the frame before, unless new data
        // came, which the part painted now shows and the rest does not.
        if (FNewData)
            FShown = false;
        return;
    }
    // A failed build leaves FShown false, so the next frame is painted whole.
    FShown = FScene.Build(l, lines, FGridColour);
    FLayout = l;
    FSize = size;
    FNewData = false;
}
