/*
 * Checks that TPartialPaint, once told which frame was painted whole, can paint the next frame by
 * its changes alone and end with the same pixels as a whole paint. It must also refuse, drawing
 * nothing, whenever the layout, size, region, painter or lines break what it relies on. A layout
 * built by hand and two generated lines feed both PaintWhole, the reference picture, and TFrames,
 * which keeps a window image and a TPartialPaint in step. The calls go in a set order:
 * NoteWholePaint for the frame on screen, then PaintChanges over AreaToRepaint. A refusal is
 * answered by painting whole and noting that paint again.
 */
#include "PartialPaint.h"

#include "ChartPaint.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace {

// TPartialPaint is built with the same grid colour that PaintWhole uses, so whatever it repaints
// under the lines matches pixel for pixel.
const QColor Grid(210, 210, 210);
// The window size; Everything covers exactly this rectangle.
const QSize Size(300, 140);

// A chart laid out by hand: a 200 x 100 plot with grid lines and marks on the left and
// bottom axes, labels outside the plot, no right axis.
TChartLayout Layout() {
    // The plot QRect(40, 10, 200, 100) puts its frame lines at columns 40 and 239 and rows 10 and
    // 109. The left ticks' grid lines cover columns 41 to 239 and the bottom ticks' cover rows 11
    // to 109.
    TChartLayout l;
    l.Plot = QRect(40, 10, 200, 100);
    l.Left.Visible = l.Left.GridVisible = true;
    l.Left.LabelAlignment = Qt::AlignRight | Qt::AlignVCenter;
    // Each left tick has a four-pixel mark at columns 36 to 39 just left of the frame, a grid line
    // across the plot and a label box from column 0 to 33 that ends before the mark.
    for (int y : {30, 60, 90})
        l.Left.Ticks.push_back({0, QLine(36, y, 39, y), QLine(41, y, 239, y), std::to_string(y),
                                QRect(0, y - 6, 34, 12)});
    // The bottom marks at rows 111 to 114 and the label boxes from row 117 lie below the plot.
    l.Bottom.Visible = l.Bottom.GridVisible = true;
    l.Bottom.LabelAlignment = Qt::AlignHCenter | Qt::AlignTop;
    for (int x : {80, 160})
        l.Bottom.Ticks.push_back({0, QLine(x, 111, x, 114), QLine(x, 11, x, 109), std::to_string(x),
                                  QRect(x - 15, 117, 30, 12)});
    return l;
}

// Two lines across the plot: one at row top stepping down every 10 columns, one flat.
TChartLineSpans Lines(int top) {
    TChartLineSpans lines(2);
    lines[0].Color = QColor(68, 102, 163);
    lines[1].Color = Qt::red;
    for (int x = 41; x <= 239; ++x) {
        const int y = top + (x - 41) / 10;
        lines[0].Spans.append({x, y, y + 2});
        lines[1].Spans.append({x, 70, 70});
    }
    return lines;
}

// Marks of the axes; labels play no part in what is compared.
void DrawMarks(QPainter& p, const TChartLayout& l) {
    // Only visible axes are drawn, so the hidden right axis adds nothing. The same function is
    // passed to PaintChanges as the strip callback, so both paths draw identical marks.
    p.setPen(Qt::black);
    for (const TAxisLayout* axis : {&l.Left, &l.Right, &l.Bottom})
        if (axis->Visible)
            for (const TAxisTick& t : axis->Ticks)
                DrawStraightLine(p, t.Mark);
}

// The whole frame, as the chart paints it.
QImage PaintWhole(const TChartLayout& l, const TChartLineSpans& lines) {
    // The order of painting is white fill, then grid, then spans over the grid, then the black
    // frame and marks on top. A partial paint has to reproduce this stacking to equal the whole
    // picture.
    QImage image(Size, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    p.setPen(Grid);
    for (const TAxisLayout* axis : {&l.Left, &l.Right, &l.Bottom})
        DrawGrid(p, *axis);
    for (const TLineSpans& line : lines)
        DrawSpans(p, line.Spans, line.Color);
    p.setPen(Qt::black);
    DrawFrame(p, l.Plot);
    DrawMarks(p, l);
    return image;
}

// Used both as the region of a whole paint and as the answer AreaToRepaint gives when only a whole
// paint will do.
QRegion Everything() {
    return QRegion(QRect(QPoint(0, 0), Size));
}

// The window after a whole paint of the first frame, and the second frame's paint.
struct TFrames {
    // Members are initialised in declaration order, so Layout exists before Window is painted from
    // it.
    TPartialPaint Partial{Grid};
    TChartLayout Layout = ::Layout();
    QImage Window = PaintWhole(Layout, Lines(20));

    // Records the first frame, Lines(20) over the whole window, which is exactly what Window
    // holds. The first PaintChanges therefore has a known frame to start from.
    TFrames() { Partial.NoteWholePaint(Layout, Size, Everything(), Lines(20)); }
    // The second frame painted by its changes, as the window's paint event would; the
    // painter set up by prepare.
    bool PaintChanges(const TChartLayout& l, QSize size, const QRegion& region,
                      const TChartLineSpans& lines,
                      const std::function<void(QPainter&)>& prepare = {}) {
        // The painter draws straight onto Window. A refused call must leave it untouched, and a
        // successful one must leave it equal to PaintWhole of the new frame.
        QPainter p(&Window);
        if (prepare)
            prepare(p);
        // The strip callback draws the marks of the layout given here, with whatever painter
        // TPartialPaint hands it.
        return Partial.PaintChanges(p, l, size, region, lines,
                                    [&](QPainter& strip) { DrawMarks(strip, l); });
    }
    // Always measured against this fixture's own Layout and Size, not against a changed second
    // frame.
    QRegion ChangingArea() const { return Partial.AreaToRepaint(Layout, Size); }
};

} // namespace

TEST(PartialPaintTest, AFrameLaidOutAsShownIsPaintedByItsChangesExactlyAsAWholePaint) {
    TFrames f;
    // The changing area is only part of the window, so a successful partial paint really draws
    // less than a whole one.
    EXPECT_NE(f.ChangingArea(), Everything()) << "the plot's inside and the strip below";
    // From 21 the tops run 22, 24, 25, 27, 28, 30, 31, 33, 34, 36, 37, 39 and 40. That is fourteen
    // frames, each moved by one or two rows from the last.
    for (int top = 21; top <= 40; top += 1 + top % 3) { // one to three rows at a time
        // ASSERT stops at the first failing frame, so later frames are never compared against a
        // window that is already wrong.
        ASSERT_TRUE(f.PaintChanges(f.Layout, Size, f.ChangingArea(), Lines(top))) << top;
        ASSERT_EQ(f.Window, PaintWhole(f.Layout, Lines(top))) << top;
    }
    // All fourteen frames are painted by their changes, which passes the bound of more than 10.
    EXPECT_GT(f.Partial.PartialPaints(), 10u);
}

// Each condition that forces a whole paint, against the frame above that is painted by its
// changes: refused with nothing drawn.
TEST(PartialPaintTest, WhatForcesAWholePaint) {
    // Starts as a frame that would pass: the same layout and size, with the lines moved to top 25.
    // Each case then spoils exactly one thing.
    struct TSecondFrame {
        TChartLayout Layout = ::Layout();
        QSize Size = ::Size;
        QRegion Region;
        TChartLineSpans Lines = ::Lines(25);
        std::function<void(QPainter&)> Prepare;
    };
    // Ticks[1] is the left tick at row 60; its mark moves down one row.
    const auto moveLeftTick = [](TSecondFrame& s) { s.Layout.Left.Ticks[1].Mark.translate(0, 1); };
    struct {
        const char* Name;
        std::function<void(TFrames&, TSecondFrame&)> Change;
    } cases[] = {
        {"nothing was painted whole yet",
         [](TFrames& f, TSecondFrame&) { f.Partial = TPartialPaint(Grid); }},
        {"another size", [](TFrames&, TSecondFrame& s) { s.Size += QSize(1, 0); }},
        {"another plot", [](TFrames&, TSecondFrame& s) { s.Layout.Plot.adjust(0, 0, -1, 0); }},
        {"a value tick moved", [&](TFrames&, TSecondFrame& s) { moveLeftTick(s); }},
        {"a value label changed",
         [](TFrames&, TSecondFrame& s) { s.Layout.Left.Ticks[0].Label = "31"; }},
        {"the right axis shown", [](TFrames&, TSecondFrame& s) { s.Layout.Right.Visible = true; }},
        {"the bottom grid hidden",
         [](TFrames&, TSecondFrame& s) { s.Layout.Bottom.GridVisible = false; }},
        {"a region beyond the changing area",
         [](TFrames&, TSecondFrame& s) { s.Region += QRect(0, 0, 10, 10); }},
        {"a painter with a clip of its own",
         [](TFrames&, TSecondFrame& s) {
             // The clip covers the whole window, yet a clip set by the caller still forces a
             // refusal.
             s.Prepare = [](QPainter& p) { p.setClipRect(0, 0, 300, 140); };
         }},
        {"a painter that scales",
         [](TFrames&, TSecondFrame& s) { s.Prepare = [](QPainter& p) { p.scale(1, 1.01); }; }},
        {"an image without all of the inside",
         [](TFrames&, TSecondFrame& s) { s.Prepare = [](QPainter& p) { p.translate(70, 0); }; }},
        {"a label inside the plot",
         [](TFrames&, TSecondFrame& s) { s.Layout.Bottom.Ticks[0].LabelBox.moveTop(100); }},
        {"a grid line that stops short",
         [](TFrames&, TSecondFrame& s) { s.Layout.Bottom.Ticks[0].Grid.setP2(QPoint(80, 60)); }},
        {"a line that visits a column twice",
         [](TFrames&, TSecondFrame& s) {
             s.Lines[0].Spans.append({100, 80, 81});
         }},
        {"a line in another colour",
         [](TFrames&, TSecondFrame& s) { s.Lines[1].Color = Qt::darkGreen; }},
        {"another line",
         [](TFrames&, TSecondFrame& s) {
             // A third line, even one with no spans, changes the set of lines.
             s.Lines.push_back({{}, Qt::darkGreen});
         }},
        {"new data painted whole in part",
         [](TFrames& f, TSecondFrame&) {
             // After NoteNewData, a whole paint of only the left 100 columns with Lines(22) leaves
             // the rest of the window showing Lines(20). No single known frame is left on screen.
             f.Partial.NoteNewData();
             f.Partial.NoteWholePaint(f.Layout, Size, QRect(0, 0, 100, 140), Lines(22));
         }},
        {"a whole paint that could not be described",
         [](TFrames& f, TSecondFrame&) {
             // This time the noted whole paint itself has a column visited twice, so the paint it
             // records cannot be used later.
             TChartLineSpans twice = Lines(20);
             twice[0].Spans.append({100, 80, 81});
             f.Partial.NoteWholePaint(f.Layout, Size, Everything(), twice);
         }},
    };
    // Each case gets a fresh TFrames, so no change carries over to the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFrames f;
        TSecondFrame s;
        // The region is taken before the change, so the region case adds to a region that would
        // otherwise pass.
        s.Region = f.ChangingArea();
        c.Change(f, s);
        const QImage before = f.Window;
        EXPECT_FALSE(f.PaintChanges(s.Layout, s.Size, s.Region, s.Lines, s.Prepare));
        EXPECT_EQ(f.Window, before) << "nothing drawn";
        // PartialPaints counts only successful partial paints, so a refusal leaves it at zero.
        EXPECT_EQ(f.Partial.PartialPaints(), 0u);
    }
}

TEST(PartialPaintTest, AWholePaintInPartKeepsTheFrameShownUnlessNewDataWaits) {
    // The same frame painted again in part (a window uncovered): the rest still shows it.
    TFrames f;
    f.Partial.NoteWholePaint(f.Layout, Size, QRect(0, 0, 100, 140), Lines(20));
    EXPECT_TRUE(f.PaintChanges(f.Layout, Size, f.ChangingArea(), Lines(25)));
    EXPECT_EQ(f.Window, PaintWhole(f.Layout, Lines(25)));
}

TEST(PartialPaintTest, AfterARefusalAWholePaintIsAskedForAndAllowsTheNextPartialOne) {
    TFrames f;
    TChartLayout other = f.Layout;
    // Dropping a left tick changes the layout, so AreaToRepaint answers Everything to ask for a
    // whole paint.
    other.Left.Ticks.pop_back();
    EXPECT_EQ(f.Partial.AreaToRepaint(other, Size), Everything());
    f.Window = PaintWhole(other, Lines(25));
    // Noting the whole paint of the new layout gives partial paints a known frame again, so the
    // area shrinks back.
    f.Partial.NoteWholePaint(other, Size, Everything(), Lines(25));
    EXPECT_NE(f.Partial.AreaToRepaint(other, Size), Everything());
    EXPECT_TRUE(f.PaintChanges(other, Size, f.Partial.AreaToRepaint(other, Size), Lines(27)));
    EXPECT_EQ(f.Window, PaintWhole(other, Lines(27)));
}
