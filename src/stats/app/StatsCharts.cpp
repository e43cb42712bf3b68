/*
 * Paints the statistics charts with QPainter and maps pointer positions back to the data.
 * PaintYearCharts stacks four or five panels of one year's daily rows under a header line;
 * PaintDayCharts stacks two histogram panels for one day. Each panel is drawn in the order
 * BeginPanel (title, grid), drawing clipped to the plot, then EndPanel (frame, axes). Both
 * painters return a TChartGeometry of plot rectangles and x ranges, which DayAt, YearHoverText and
 * DayHoverText test points against. ChartsMinimumHeight repeats the same layout arithmetic to size
 * the canvas for a panel count.
 */
#include "StatsCharts.h"

#include "ChartAxis.h"
#include "ChartLayout.h"
#include "ChartPaint.h"
#include "DateTime.h"
#include "FixedFormat.h"
#include "FormatSettings.h"
#include "StatsPaths.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using TValueOf = std::function<double(const TStatsDay&)>;

// Indexed by month minus 1.
const char* const MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Formats with the decimal style from UserFormat().
std::string Fixed(double value, int decimals) {
    return FormatFixed(value, decimals, UserFormat());
}

// The first day of every k-th month within [min, max], k as small as maxTicks allows.
TBottomScale MonthScale() {
    TBottomScale scale;
    scale.WidestLabel = "Mmm";
    // Walks the first days of months from the month containing min until one passes max, keeping
    // those at or above min. The step is the ceiling of months / maxTicks: 12 months with maxTicks
    // 5 give (12 + 4) / 5 = 3, so Jan, Apr, Jul and Oct are kept.
    scale.Ticks = [](double min, double max, int maxTicks) {
        std::vector<std::pair<double, std::string>> months;
        const TDateTimeFields first = DecodeDateTime(min);
        for (int y = first.Year, m = first.Month;; ++m) {
            if (m > 12) {
                m = 1;
                ++y;
            }
            const TDateTime d = EncodeDate(y, m, 1);
            if (d > max)
                break;
            if (d >= min)
                months.emplace_back(d, MonthNames[m - 1]);
        }
        // The step is 0 only when no month lies in the range; the max below keeps the loop's step
        // at 1.
        const size_t every = (months.size() + maxTicks - 1) / std::max(1, maxTicks);
        std::vector<std::pair<double, std::string>> ticks;
        for (size_t i = 0; i < months.size(); i += std::max<size_t>(1, every))
            ticks.push_back(months[i]);
        return ticks;
    };
    return scale;
}

// Every k-th day within [min, max] as "d Mmm", k from 1, 2, 5, 7, 14 as maxTicks allows:
// for a few weeks, where month ticks would leave the axis bare.
TBottomScale DayScale() {
    TBottomScale scale;
    scale.WidestLabel = "30 Mmm";
    scale.Ticks = [](double min, double max, int maxTicks) {
        // Takes the first step whose tick count fits and falls back to 14 days. For 40 days with
        // maxTicks 6: 40, 20 and 8 are too many, and 40 / 7 ≈ 5.7 fits, so the step is 7.
        int step = 14;
        for (int s : {1, 2, 5, 7, 14})
            if ((max - min) / s <= std::max(1, maxTicks)) {
                step = s;
                break;
            }
        std::vector<std::pair<double, std::string>> ticks;
        // Dates are day numbers (a day spans date to date + 1), so the ticks start at the first
        // whole day in the range.
        for (double d = std::ceil(min); d <= max; d += step) {
            const TDateTimeFields f = DecodeDateTime(d);
            ticks.emplace_back(d, std::to_string(f.Day) + " " + MonthNames[f.Month - 1]);
        }
        return ticks;
    };
    return scale;
}

// Months for a long axis, days for a short one.
TBottomScale DateScale(double min, double max) {
    // Ranges longer than 62 days use month ticks.
    return max - min > 62 ? MonthScale() : DayScale();
}

// Metric values with as many decimals as their step needs.
TBottomScale ValueScale() {
    TBottomScale scale;
    scale.WidestLabel = "-0.00000";
    scale.Ticks = [](double min, double max, int maxTicks) {
        // ValueTickLabel gives each label the decimals its step needs.
        const double step = NiceStep((max - min) / std::max(1, maxTicks));
        std::vector<std::pair<double, std::string>> ticks;
        for (double v : ValueTicks(min, max, step))
            ticks.emplace_back(v, ValueTickLabel(v, step));
        return ticks;
    };
    return scale;
}

// A panel's whole rectangle and the layout of its plot and axes inside it.
struct TPanel {
    QRect Rect;
    TChartLayout Layout;
};

// The panel's title line, and its plot and axes below it, grid and frame drawn.
TPanel BeginPanel(QPainter& p, const QRect& rect, const QFont& font, const TChartColours& c,
                  const std::string& title, double yMin, double yMax, double xMin, double xMax,
                  const TBottomScale& scale) {
    const QFontMetrics fm(font);
    // The title takes fm.height() + 2 pixels; ChartsMinimumHeight counts the same amount, so the
    // two must change together.
    const QRect titleBox(rect.left() + 4, rect.top(), rect.width() - 8, fm.height() + 2);
    p.setPen(c.Text);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(QString::fromStdString(title), Qt::ElideRight, titleBox.width()));
    TChartAxis left, right, bottom;
    right.SetVisible(false);
    left.SetDataRange(yMin, yMax);
    bottom.SetDataRange(xMin, xMax);
    // The layout gets only the part of the rectangle below the title.
    TPanel panel{rect, ChartLayout(rect.adjusted(0, titleBox.height(), 0, 0), left, right, bottom,
                                   MetricsOf(font), scale)};
    // The grid is drawn before the series so the data lies over it; EndPanel draws the frame and
    // axes last.
    p.setPen(QPen(c.Grid, 1));
    DrawGrid(p, panel.Layout.Left);
    DrawGrid(p, panel.Layout.Bottom);
    return panel;
}

void EndPanel(QPainter& p, const TPanel& panel, const TChartColours& c) {
    // Lifts the clip that callers set to the plot, so axis labels outside it are drawn.
    p.setClipping(false);
    p.setPen(QPen(c.Text, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(panel.Layout.Plot);
    DrawAxis(p, panel.Layout.Left);
    DrawAxis(p, panel.Layout.Bottom);
}

// Both map a data value to a pixel through the panel's axis ranges and plot rectangle.
double X(const TPanel& panel, double value) {
    return TimeToPixel(value, panel.Layout.Bottom.Range, panel.Layout.Plot);
}
double Y(const TPanel& panel, double value) {
    return ValueToPixel(value, panel.Layout.Left.Range, panel.Layout.Plot);
}

// Consecutive days; a day without a row ends a run, so nothing is drawn across it.
std::vector<std::vector<const TStatsDay*>> Runs(const std::vector<const TStatsDay*>& days) {
    std::vector<std::vector<const TStatsDay*>> runs;
    for (const TStatsDay* d : days) {
        // A day whose date is not exactly one after the previous day's starts a new run. Dates 10,
        // 11 and 13 give the runs {10, 11} and {13}.
        if (runs.empty() || std::lround(d->Date - runs.back().back()->Date) != 1)
            runs.emplace_back();
        runs.back().push_back(d);
    }
    return runs;
}

// Each day spans its own column [date, date + 1): a band of steps per run.
void DrawBand(QPainter& p, const TPanel& panel, const std::vector<const TStatsDay*>& days,
              const TValueOf& low, const TValueOf& high, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (const auto& run : Runs(days)) {
        // The top edge runs left to right along high, then back right to left along low, closing a
        // stepped shape. Each day adds two points per edge, so its value is flat over its column.
        QPolygonF band;
        for (const TStatsDay* d : run)
            band << QPointF(X(panel, d->Date), Y(panel, high(*d)))
                 << QPointF(X(panel, d->Date + 1), Y(panel, high(*d)));
        for (auto d = run.rbegin(); d != run.rend(); ++d)
            band << QPointF(X(panel, (*d)->Date + 1), Y(panel, low(**d)))
                 << QPointF(X(panel, (*d)->Date), Y(panel, low(**d)));
        p.drawPolygon(band);
    }
    p.setBrush(Qt::NoBrush);
}

void DrawSteps(QPainter& p, const TPanel& panel, const std::vector<const TStatsDay*>& days,
               const TValueOf& value, const QColor& colour) {
    p.setPen(QPen(colour, 1.5));
    for (const auto& run : Runs(days)) {
        QPolygonF line;
        for (const TStatsDay* d : run)
            line << QPointF(X(panel, d->Date), Y(panel, value(*d)))
                 << QPointF(X(panel, d->Date + 1), Y(panel, value(*d)));
        // One polyline per run, so no segment joins two runs across a gap.
        p.drawPolyline(line);
    }
}

// The range of the values, opened a little so nothing lies on the frame.
std::pair<double, double> Range(const std::vector<const TStatsDay*>& days,
                                const std::vector<TValueOf>& values, bool withZero) {
    // withZero starts both ends at 0, so the axis always includes zero. Otherwise the first value
    // sets both ends. min > max happens only when there are no values, and then the range is 0 to
    // 1.
    double min = withZero ? 0 : 1e300, max = withZero ? 0 : -1e300;
    for (const TStatsDay* d : days)
        for (const TValueOf& v : values) {
            min = std::min(min, v(*d));
            max = std::max(max, v(*d));
        }
    if (min > max)
        return {0, 1};
    // The range is padded by 5% of its span: values 49.9 to 50.1 give 49.89 to 50.11.
    const double pad = (max - min) * 0.05;
    return {min - pad, max + pad};
}

std::vector<QRect> Split(const QRect& rect, int count) {
    std::vector<QRect> parts;
    for (int i = 0; i < count; ++i) {
        // Edges come from integer division of i * height, so the parts tile the rectangle without
        // gaps. A height of 100 split in 3 gives parts of 33, 33 and 34 pixels.
        const int top = rect.top() + rect.height() * i / count;
        const int bottom = rect.top() + rect.height() * (i + 1) / count;
        parts.emplace_back(rect.left(), top, rect.width(), bottom - top);
    }
    return parts;
}

// A header line above the panels; the rest of rect is returned.
QRect DrawHeader(QPainter& p, const QRect& rect, const QFont& font, const TChartColours& c,
                 const std::string& text) {
    const QFontMetrics fm(font);
    // The box starts 2 pixels down and is fm.height() + 4 high; with the 4 pixels below it, the
    // header takes fm.height() + 8, as ChartsMinimumHeight counts.
    const QRect box(rect.left() + 4, rect.top() + 2, rect.width() - 8, fm.height() + 4);
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(c.Text);
    p.drawText(
        box, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(bold).elidedText(QString::fromStdString(text), Qt::ElideRight, box.width()));
    // The normal font is restored so the panel titles and axes do not inherit the bold.
    p.setFont(font);
    return rect.adjusted(0, box.height() + 4, 0, 0);
}

const TChartPanel* PanelAt(const TChartGeometry& panels, const QPoint& at) {
    // One pixel wider and taller, as the plot clip is, so the frame's right and bottom lines count
    // as inside.
    for (const TChartPanel& panel : panels)
        if (panel.Plot.adjusted(0, 0, 1, 1).contains(at))
            return &panel;
    return nullptr;
}

double XValueAt(const TChartPanel& panel, const QPoint& at) {
    // The +0.5 takes the pixel's centre. With a plot starting at x 100, 366 pixels wide, over 0 to
    // 366, the pixel at 100 maps to 0.5, inside the first day.
    return panel.X.Min +
           (at.x() - panel.Plot.left() + 0.5) / panel.Plot.width() * (panel.X.Max - panel.X.Min);
}

} // namespace

TChartColours ChartColours(const QPalette& palette) {
    TChartColours c;
    c.Background = palette.color(QPalette::Base);
    c.Text = palette.color(QPalette::Text);
    const auto mix = [](const QColor& a, const QColor& b, double share) {
        return QColor::fromRgbF(a.redF() * (1 - share) + b.redF() * share,
                                a.greenF() * (1 - share) + b.greenF() * share,
                                a.blueF() * (1 - share) + b.blueF() * share);
    };
    // The grid is 18% of the way from the background toward the text colour, so it stays faint on
    // light and dark palettes.
    c.Grid = mix(c.Background, c.Text, 0.18);
    c.Series1 = palette.color(QPalette::Highlight);
    // The highlight's complement, as light or dark as the highlight, for the second line.
    const QColor h = c.Series1.toHsv();
    // Qt gives an achromatic highlight the hue -1, taken here as 0, which yields hue 180.
    // Saturation and value are raised to at least 140 and 160, so the second line never comes out
    // grey or black.
    c.Series2 = QColor::fromHsv((std::max(0, h.hue()) + 180) % 360, std::max(h.saturation(), 140),
                                std::max(h.value(), 160));
    c.Band = c.Series1;
    // The band is the highlight at alpha 90 of 255, so the grid shows through it.
    c.Band.setAlpha(90);
    return c;
}

std::pair<double, double> YearAxisRange(int year, const TStatsYear& stats, bool zoomToData) {
    const double jan1 = EncodeDate(year, 1, 1), next = EncodeDate(year + 1, 1, 1);
    if (!zoomToData || stats.Days.empty())
        return {jan1, next};
    // The first and last dates are found by scanning rather than taken from the ends, so the order
    // of Days is not relied on.
    double first = stats.Days.front().Date, last = first;
    for (const TStatsDay& d : stats.Days) {
        first = std::min(first, d.Date);
        last = std::max(last, d.Date);
    }
    // The axis ends at last + 1 because the last day's column spans last to last + 1. Both ends
    // are widened by ZoomMarginDays and clamped to the year.
    return {std::max(jan1, first - ZoomMarginDays), std::min(next, last + 1 + ZoomMarginDays)};
}

int YearPanelCount(const TStatsYear& stats) {
    const bool voltage = std::any_of(stats.Days.begin(), stats.Days.end(),
                                     [](const TStatsDay& d) { return d.HasVoltage(); });
    // A fifth, voltage panel is added when any day has voltage.
    return voltage ? 5 : 4;
}

int ChartsMinimumHeight(const QFont& font, int panels) {
    const QFontMetrics fm(font);
    // As DrawHeader and BeginPanel lay them out: the header line, then per panel its title
    // and the axes' margins around the plot.
    const int header = fm.height() + 8;
    // Lays out a trial 800 by 1000 plot the way BeginPanel does. The height the layout keeps for
    // its axes, plus the title line, is each panel's overhead.
    TChartAxis left, right, bottom;
    right.SetVisible(false);
    left.SetDataRange(0, 1);
    bottom.SetDataRange(0, 1);
    const QRect trial(0, 0, 800, 1000);
    const TChartLayout layout =
        ChartLayout(trial, left, right, bottom, MetricsOf(font), MonthScale());
    const int overhead = fm.height() + 2 + trial.height() - layout.Plot.height();
    // One pixel a panel for the rounding of the split.
    return header + panels * (MinPlotHeight + overhead + 1);
}

TChartGeometry PaintYearCharts(QPainter& p, const QRect& rect, const QFont& font,
                               const TChartColours& c, int year, const TStatsYear& stats,
                               bool zoomToData) {
    // save and restore keep the caller's font, clip, pen and brush unchanged.
    p.save();
    p.setFont(font);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(rect, c.Background);
    std::string header = "Daily statistics of " + std::to_string(year) +
                         " (UTC days): " + std::to_string(stats.Days.size()) +
                         (stats.Days.size() == 1 ? " day" : " days");
    const std::string notes = stats.Notes.Text();
    if (!notes.empty())
        header += ". " + notes;
    const QRect body = DrawHeader(p, rect, font, c, header);

    // The voltage panel draws only days with voltage, so days without it neither pull its range
    // nor join its runs.
    std::vector<const TStatsDay*> all, withVoltage;
    for (const TStatsDay& d : stats.Days) {
        all.push_back(&d);
        if (d.HasVoltage())
            withVoltage.push_back(&d);
    }
    // All panels share one x range, so the same day lines up vertically across panels.
    const auto [x0, x1] = YearAxisRange(year, stats, zoomToData);
    const TBottomScale months = DateScale(x0, x1);
    const auto parts = Split(body, YearPanelCount(stats));
    TChartGeometry geometry;
    const auto begin = [&](size_t i, const std::string& title, std::pair<double, double> y) {
        TPanel panel = BeginPanel(p, parts[i], font, c, title, y.first, y.second, x0, x1, months);
        p.setClipRect(panel.Layout.Plot.adjusted(0, 0, 1, 1));
        // Year panels are recorded with an empty metric; DayAt and DayHoverText tell year panels
        // from histogram panels by it.
        geometry.push_back({panel.Layout.Plot, panel.Layout.Bottom.Range, ""});
        return panel;
    };

    const TValueOf freqMin = [](const TStatsDay& d) { return d.FreqMin; };
    const TValueOf freqMax = [](const TStatsDay& d) { return d.FreqMax; };
    const TValueOf freqMean = [](const TStatsDay& d) { return d.FreqMean; };
    // Frequency and voltage ranges leave out zero, so the axis spans only the values.
    TPanel panel = begin(0, "Frequency, Hz: daily minimum to maximum (band) and mean (line)",
                         Range(all, {freqMin, freqMax}, false));
    DrawBand(p, panel, all, freqMin, freqMax, c.Band);
    DrawSteps(p, panel, all, freqMean, c.Series1);
    EndPanel(p, panel, c);

    const TValueOf stdDev = [](const TStatsDay& d) { return d.FreqStdDev; };
    panel = begin(1, "Frequency standard deviation, Hz", Range(all, {stdDev}, true));
    DrawSteps(p, panel, all, stdDev, c.Series1);
    EndPanel(p, panel, c);

    const TValueOf posRocof = [](const TStatsDay& d) { return d.MaxPosROCOF; };
    const TValueOf negRocof = [](const TStatsDay& d) { return d.MaxNegROCOF; };
    panel = begin(2, "ROCOF, Hz/s: largest rise (upper line) and fall (lower line) of the day",
                  Range(all, {posRocof, negRocof}, true));
    DrawSteps(p, panel, all, posRocof, c.Series1);
    DrawSteps(p, panel, all, negRocof, c.Series2);
    EndPanel(p, panel, c);

    const TValueOf posDelta = [](const TStatsDay& d) { return d.MaxPosDelta; };
    const TValueOf negDelta = [](const TStatsDay& d) { return d.MaxNegDelta; };
    panel = begin(3, "Delta, Hz: largest step up (upper line) and down (lower line) of the day",
                  Range(all, {posDelta, negDelta}, true));
    DrawSteps(p, panel, all, posDelta, c.Series1);
    DrawSteps(p, panel, all, negDelta, c.Series2);
    EndPanel(p, panel, c);

    // Index 4 exists exactly when this holds: YearPanelCount counts 5 panels by the same
    // HasVoltage test on the same days.
    if (!withVoltage.empty()) {
        const TValueOf voltMin = [](const TStatsDay& d) { return d.VoltMin; };
        const TValueOf voltMax = [](const TStatsDay& d) { return d.VoltMax; };
        const TValueOf voltMean = [](const TStatsDay& d) { return d.VoltMean; };
        panel = begin(4, "Voltage, V: daily minimum to maximum (band) and mean (line)",
                      Range(withVoltage, {voltMin, voltMax}, false));
        DrawBand(p, panel, withVoltage, voltMin, voltMax, c.Band);
        DrawSteps(p, panel, withVoltage, voltMean, c.Series1);
        EndPanel(p, panel, c);
    }
    p.restore();
    return geometry;
}

TChartGeometry PaintDayCharts(QPainter& p, const QRect& rect, const QFont& font,
                              const TChartColours& c, const std::string& dateStr,
                              const THistYear& hist) {
    p.save();
    p.setFont(font);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(rect, c.Background);
    std::string header = "Histograms of " + dateStr + " (UTC): values at or above the thresholds";
    const std::string notes = hist.Notes.Text();
    if (!notes.empty())
        header += ". " + notes;
    const QRect body = DrawHeader(p, rect, font, c, header);
    const auto parts = Split(body, 2);
    TChartGeometry geometry;
    // The metric names are the keys for hist.Find and are stored in the geometry, where
    // DayHoverText picks the unit by them.
    const std::pair<const char*, const char*> metrics[] = {{"ROCOF", "Hz/s"}, {"Delta", "Hz"}};
    for (size_t i = 0; i < 2; ++i) {
        const std::string metric = metrics[i].first, unit = metrics[i].second;
        const TDayHistogram* h = hist.Find(dateStr, metric);
        // A missing or empty histogram gets a message in its part and no geometry entry, so
        // hovering there shows nothing.
        if (!h || h->Centres.empty()) {
            p.setPen(c.Text);
            p.drawText(parts[i], Qt::AlignCenter,
                       QString::fromStdString("No " + metric + " histogram for " + dateStr +
                                              ": no value reached the threshold."));
            continue;
        }
        const size_t bins = h->Centres.size();
        int64_t total = 0, most = 0;
        for (int64_t n : h->Counts) {
            total += n;
            most = std::max(most, n);
        }
        // A bin too narrow to draw (all values equal) is shown a pixel wide.
        double left = h->LeftEdge(0), right = h->RightEdge(bins - 1);
        // When the edges coincide (a zero-width bin), 0.5e-6 is added on each side, giving the
        // axis a span of 1e-6.
        if (!(right > left)) {
            left -= 0.5e-6;
            right += 0.5e-6;
        }
        const std::string title = metric + ", " + unit + ": values per bin (" +
                                  std::to_string(bins) + " bins of " + Fixed(h->Width(), 6) + " " +
                                  unit + ", " + std::to_string(total) + " values)";
        // The y axis runs from 0 to 8% above the tallest bin, so a tallest bin of 50 gives 54. The
        // 1e-9 keeps the range open when every count is 0.
        TPanel panel = BeginPanel(p, parts[i], font, c, title, 0, most * 1.08 + 1e-9, left, right,
                                  ValueScale());
        p.setClipRect(panel.Layout.Plot.adjusted(0, 0, 1, 1));
        geometry.push_back({panel.Layout.Plot, panel.Layout.Bottom.Range, metric});
        p.setPen(QPen(c.Series1, 1));
        p.setBrush(c.Band);
        for (size_t b = 0; b < bins; ++b) {
            // A single bin spans the whole axis, padded edges included; otherwise each bin lies
            // between its own edges.
            const double x0 = X(panel, bins > 1 ? h->LeftEdge(b) : left);
            const double x1 = X(panel, bins > 1 ? h->RightEdge(b) : right);
            const double y = Y(panel, static_cast<double>(h->Counts[b]));
            // The width is at least one pixel, so even the narrowest bin is visible.
            p.drawRect(QRectF(QPointF(x0, y), QPointF(std::max(x1, x0 + 1), Y(panel, 0))));
        }
        EndPanel(p, panel, c);
    }
    p.restore();
    return geometry;
}

std::string DayAt(const TChartGeometry& panels, const QPoint& at) {
    const TChartPanel* panel = PanelAt(panels, at);
    if (!panel || !panel->Metric.empty())
        return "";
    // The floor of the x value is the day number whose column is under the point: 45.7 gives day
    // 45.
    return DateText(std::floor(XValueAt(*panel, at)));
}

std::string YearHoverText(const TChartGeometry& panels, const TStatsYear& stats, const QPoint& at) {
    const std::string date = DayAt(panels, at);
    if (date.empty())
        return "";
    // Rows are matched by their date text; a day column with no row gets the "no statistics" line.
    const auto day = std::find_if(stats.Days.begin(), stats.Days.end(),
                                  [&](const TStatsDay& d) { return d.DateStr == date; });
    if (day == stats.Days.end())
        return date + ": no statistics for this day";
    const TStatsDay& d = *day;
    std::string text = date + ": " + std::to_string(d.SampleCount) + " samples\n" + "Frequency " +
                       Fixed(d.FreqMin, 4) + " to " + Fixed(d.FreqMax, 4) + " Hz, mean " +
                       Fixed(d.FreqMean, 4) + " Hz, standard deviation " + Fixed(d.FreqStdDev, 5) +
                       " Hz\n" + "ROCOF " + Fixed(d.MaxPosROCOF, 5) + " / " +
                       Fixed(d.MaxNegROCOF, 5) + " Hz/s, Delta " + Fixed(d.MaxPosDelta, 4) + " / " +
                       Fixed(d.MaxNegDelta, 4) + " Hz";
    if (d.HasVoltage())
        text += "\nVoltage " + Fixed(d.VoltMin, 1) + " to " + Fixed(d.VoltMax, 1) + " V, mean " +
                Fixed(d.VoltMean, 1) + " V";
    return text;
}

std::string DayHoverText(const TChartGeometry& panels, const std::string& dateStr,
                         const THistYear& hist, const QPoint& at) {
    const TChartPanel* panel = PanelAt(panels, at);
    if (!panel || panel->Metric.empty())
        return "";
    const TDayHistogram* h = hist.Find(dateStr, panel->Metric);
    if (!h || h->Centres.empty())
        return "";
    const double value = XValueAt(*panel, at);
    const double width = h->Width();
    // Bins count from the first bin's left edge and are clamped to the existing bins. A left edge
    // of 0.1, width 0.02 and value 0.155 give floor(2.75) = 2, shown as bin 3. A zero width gives
    // bin 0.
    size_t bin = 0;
    if (width > 0)
        bin =
            static_cast<size_t>(std::clamp<double>(std::floor((value - h->LeftEdge(0)) / width), 0,
                                                   static_cast<double>(h->Centres.size() - 1)));
    // Any metric other than ROCOF (only Delta is painted) is in Hz.
    const std::string unit = panel->Metric == "ROCOF" ? " Hz/s" : " Hz";
    return panel->Metric + " bin " + std::to_string(bin + 1) + " of " +
           std::to_string(h->Centres.size()) + ": " + Fixed(h->LeftEdge(bin), 6) + " to " +
           Fixed(h->RightEdge(bin), 6) + unit + " (centre " + Fixed(h->Centres[bin], 6) + "), " +
           std::to_string(h->Counts[bin]) + " values";
}
