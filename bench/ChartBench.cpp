// The monitor's live chart at the size it has in an 800 x 600 window (615 x 300): what one
// reading costs (the histories take it, the chart is brought up to date and painted) for
// short and long histories, painted off screen in full and on screen as the window paints
// it, and what a rebuild of the chart from a full 36 000-reading history costs (after new
// settings or a new width).
#include "ChartWidget.h"

#include "DateTime.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

const TDateTime Start = EncodeDateTime({2026, 12, 14, 12, 0, 0, 0});

// Histories as the monitor keeps them: rate readings a second over a display window that
// the history just covers, full from the start. The frequency has a slow swing and, when
// noisy, a fast ripple that fills each column of a long history; the same line shape
// instead, window for window: three slow waves across the display window.
struct THistories {
    THistory<double> Times;
    THistory<float> Freq;
    THistory<float> Volt;
    double Rate;
    bool Noisy = true;
    bool SameShape = false;
    long long Count = 0;
    THistories(std::size_t length, double rate, bool noisy = true, bool sameShape = false)
        : Rate(rate), Noisy(noisy), SameShape(sameShape) {
        Times.Resize(length);
        Freq.Resize(length);
        Volt.Resize(length);
        for (std::size_t i = 0; i < length; ++i)
            Push();
    }
    void Push() {
        const double i = static_cast<double>(Count++);
        Times.Push(Start + i / Rate / SecondsPerDay);
        const double slow =
            SameShape ? 6 * M_PI * i / static_cast<double>(Times.Size()) : i * 0.013;
        Freq.Push(60.0f + 0.02f * static_cast<float>(std::sin(slow)) +
                  (Noisy ? 0.004f * static_cast<float>(std::sin(i * 1.7)) : 0.0f));
        Volt.Push(120.0f + 3.0f * static_cast<float>(std::sin(i * 0.002)));
    }
    TDateTime Now() const { return Times[0]; }
    int WindowSeconds() const { return static_cast<int>(std::lround(Times.Size() / Rate)); }
    TChartHistories View() const { return {Times, {&Freq, &Volt}}; }
};

TChartAxisSettings Axes() {
    TChartAxisSettings a;
    a.ShowVoltage = true;
    a.FreqAutoScale = true;
    return a;
}

struct TChart : TChartWidget {
    QImage Image{615, 300, QImage::Format_RGB32};
    TChart() {
        resize(615, 300);
        ConfigureAxes(Axes());
    }
    void Redraw(const THistories& h) { RedrawChart(h.View(), h.Now(), h.WindowSeconds(), 20); }
    int LinePixels() const {
        int n = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x) {
                const QColor c = Image.pixelColor(x, y);
                n += c == Lines()[0].Color() || c == Lines()[1].Color();
            }
        return n;
    }
    void PaintImage() {
        QPainter p(&Image);
        Paint(p, Image.rect());
        p.end();
        benchmark::DoNotOptimize(Image.constBits());
    }
};

// One reading: pushed into the histories, the chart brought up to date, one paint.
// Arguments: history length, readings a second, and 1 for the same smooth line shape
// whatever the history's length (without the ripple).
void BM_ChartReading(benchmark::State& state) {
    const bool sameShape = state.range(2) == 1;
    THistories h(static_cast<std::size_t>(state.range(0)), static_cast<double>(state.range(1)),
                 !sameShape, sameShape);
    TChart chart;
    chart.Redraw(h);
    for (auto _ : state) {
        h.Push();
        chart.Redraw(h);
        chart.PaintImage();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["rebuilds"] = static_cast<double>(chart.Columns().Rebuilds());
    // What a paint costs beyond its fixed part follows the pixels the lines cover, which
    // the plot's size bounds and the history's length does not.
    state.counters["line_pixels"] = static_cast<double>(chart.LinePixels());
}
BENCHMARK(BM_ChartReading)
    ->Args({300, 6, 0})
    ->Args({300, 60, 0})
    ->Args({36000, 60, 0})
    ->Args({300, 60, 1})
    ->Args({1200, 60, 1})
    ->Args({6000, 60, 1})
    ->Args({36000, 60, 1})
    ->Unit(benchmark::kMicrosecond);

// One reading as the window shows it: pushed, the chart brought up to date and painted on
// screen (the offscreen platform's window), where a frame changes only what differs from
// the one before while the axes keep their layout, as the default fixed frequency axis
// does. Arguments: history length and readings a second.
void BM_ChartReadingOnScreen(benchmark::State& state) {
    THistories h(static_cast<std::size_t>(state.range(0)), static_cast<double>(state.range(1)));
    TChart chart;
    chart.ConfigureAxes(TChartAxisSettings());
    chart.Redraw(h);
    chart.show();
    QApplication::processEvents();
    for (auto _ : state) {
        h.Push();
        chart.Redraw(h);
        // The paint the redraw asked for, of the area it asked for, as the event loop runs it.
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["partial"] = static_cast<double>(chart.PartialPaints()) /
                                static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_ChartReadingOnScreen)
    ->Args({300, 6})
    ->Args({36000, 60})
    ->Unit(benchmark::kMicrosecond);

// The chart built afresh from two full series of 36 000 readings, as after new settings,
// plus one paint.
void BM_ChartRebuild36000x2(benchmark::State& state) {
    THistories h(36000, 60);
    TChart chart;
    for (auto _ : state) {
        chart.ConfigureAxes(Axes());
        chart.Redraw(h);
        chart.PaintImage();
    }
    state.SetItemsProcessed(state.iterations() * 2 * 36000);
}
BENCHMARK(BM_ChartRebuild36000x2)->Unit(benchmark::kMillisecond);

// The paint alone.
void BM_ChartPaintOnly36000x2(benchmark::State& state) {
    THistories h(36000, 60);
    TChart chart;
    chart.Redraw(h);
    for (auto _ : state)
        chart.PaintImage();
}
BENCHMARK(BM_ChartPaintOnly36000x2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
