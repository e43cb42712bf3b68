#include "PlotScene.h"

#include "ChartPaint.h"

#include <algorithm>

namespace {

const QRgb White = 0xffffffff;
const QRgb Black = 0xff000000;

// The pixels of an axis-parallel one-pixel line that fall inside; false for any other
// line.
bool StraightPixels(const QLine& line, const QRect& inside, QRect& pixels) {
    if (!IsStraight(line))
        return false;
    pixels = StraightLinePixels(line) & inside;
    return true;
}

} // namespace

bool TPlotScene::Build(const TChartLayout& layout, const TChartLineSpans& lines,
                       QColor gridColour) {
    FInside = layout.Plot.adjusted(1, 1, 0, 0);
    if (FInside.isEmpty())
        return false;
    const int width = FInside.width();
    const int height = FInside.height();
    FColours.clear();
    for (const TLineSpans& line : lines)
        FColours.push_back(line.Color.rgb());
    FGrid = gridColour.rgb();
    FGridRow.assign(height, 0);
    FGridColumn.assign(width, 0);

    std::vector<QPoint> marks;
    for (const TAxisLayout* axis : {&layout.Left, &layout.Right, &layout.Bottom}) {
        for (const TAxisTick& t : axis->Ticks) {
            QRect pixels;
            if (axis->GridVisible) {
                if (!StraightPixels(t.Grid, FInside, pixels))
                    return false;
                // A grid line crosses the whole plot; one that stops short is not a grid
                // line this scene knows. One on the frame is hidden by it.
                const bool row = pixels.height() == 1 && pixels.width() == width;
                const bool column = pixels.width() == 1 && pixels.height() == height;
                if (row)
                    FGridRow[pixels.top() - FInside.top()] = 1;
                else if (column)
                    FGridColumn[Column(pixels.left())] = 1;
                else if (!pixels.isEmpty())
                    return false;
            }
            if (!axis->Visible)
                continue;
            if (t.LabelBox.intersects(FInside) || !StraightPixels(t.Mark, FInside, pixels))
                return false;
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                    marks.emplace_back(x, y);
        }
    }
    std::sort(marks.begin(), marks.end(), [](const QPoint& a, const QPoint& b) {
        return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y();
    });
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    FMarkStart.assign(width + 1, 0);
    FMarkRows.clear();
    for (const QPoint& m : marks) {
        ++FMarkStart[Column(m.x()) + 1];
        FMarkRows.push_back(m.y());
    }
    for (int c = 0; c < width; ++c)
        FMarkStart[c + 1] += FMarkStart[c];

    FLines.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        FLines[i].assign(width, TColumnRun{});
        for (const TSpan& s : lines[i].Spans) {
            const int c = Column(s.X);
            const TColumnRun run{std::max(s.Top, FInside.top()),
                                 std::min(s.Bottom, FInside.bottom())};
            if (c < 0 || c >= width || run.Top > run.Bottom)
                continue;
            if (FLines[i][c].Top <= FLines[i][c].Bottom)
                return false; // a second visit: the column is not one run
            FLines[i][c] = run;
        }
    }
    return true;
}

bool TPlotScene::SameColumnLook(const TPlotScene& other, int column) const {
    return FGridColumn[column] == other.FGridColumn[column] &&
           std::equal(FMarkRows.begin() + FMarkStart[column],
                      FMarkRows.begin() + FMarkStart[column + 1],
                      other.FMarkRows.begin() + other.FMarkStart[column],
                      other.FMarkRows.begin() + other.FMarkStart[column + 1]);
}

bool TPlotScene::PaintChanges(const TPlotScene& before, QImage& image, QPoint offset) const {
    if (FInside.isEmpty() || FInside != before.FInside || FGridRow != before.FGridRow ||
        FGrid != before.FGrid || FColours != before.FColours ||
        !image.rect().contains(FInside.translated(offset)))
        return false;
    const qsizetype stride = image.bytesPerLine();
    // Not bits(): that would copy pixels another image shares, away from the painter.
    uchar* bits = const_cast<uchar*>(image.constBits());
    // Rows of column c as the scene shows them, layer by layer as the full paint draws
    // them: the background and grid, the lines in their order, tick marks.
    const uint8_t* gridRow = FGridRow.data() - FInside.top();
    const auto write = [&](int c, const TColumnRun& rows) {
        if (rows.Top > rows.Bottom)
            return;
        uchar* column = bits + offset.y() * stride +
                        (FInside.left() + c + offset.x()) * qsizetype(sizeof(QRgb));
        const auto pixel = [&](int y) -> QRgb& {
            return *reinterpret_cast<QRgb*>(column + y * stride);
        };
        if (FGridColumn[c]) {
            for (int y = rows.Top; y <= rows.Bottom; ++y)
                pixel(y) = FGrid;
        } else {
            for (int y = rows.Top; y <= rows.Bottom; ++y)
                pixel(y) = gridRow[y] ? FGrid : White;
        }
        for (std::size_t i = 0; i < FLines.size(); ++i) {
            const int last = std::min(rows.Bottom, FLines[i][c].Bottom);
            for (int y = std::max(rows.Top, FLines[i][c].Top); y <= last; ++y)
                pixel(y) = FColours[i];
        }
        for (int m = FMarkStart[c]; m < FMarkStart[c + 1]; ++m)
            if (rows.Contains(FMarkRows[m]))
                pixel(FMarkRows[m]) = Black;
    };
    for (int c = 0; c < FInside.width(); ++c) {
        if (!SameColumnLook(before, c)) {
            write(c, {FInside.top(), FInside.bottom()});
            continue;
        }
        // A line that moved: where it was shows what lies below it now (the grid, or
        // another line), where it is shows the line; the other lines stay, unless they
        // moved too.
        for (std::size_t i = 0; i < FLines.size(); ++i) {
            if (FLines[i][c] == before.FLines[i][c])
                continue;
            write(c, before.FLines[i][c]);
            write(c, FLines[i][c]);
        }
    }
    return true;
}
