// Chart redraw with the longest history the monitor keeps: two series of 36 000 points,
// refilled from the histories and painted into an off-screen image of the chart's size at
// 800 x 600 (615 x 300).
#include "ChartWidget.h"

#include "DateTime.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr std::size_t HistoryLength = 36000;
const TDateTime Now = EncodeDateTime({2026, 12, 14, 12, 0, 0, 0});

struct THistories {
    THistory<double> Times;
    THistory<float> Freq;
    THistory<float> Volt;
    THistories() {
        Times.Resize(HistoryLength);
        Freq.Resize(HistoryLength);
        Volt.Resize(HistoryLength);
        // 1 cycle per sample: 60 readings a second over a 600 s window.
        for (std::size_t i = 0; i < HistoryLength; ++i) {
            Times[i] = Now - i / 60.0 / SecondsPerDay;
            Freq[i] = 60.0f + 0.02f * static_cast<float>(std::sin(i * 0.013)) +
                      0.004f * static_cast<float>(std::sin(i * 1.7));
            Volt[i] = 120.0f + 3.0f * static_cast<float>(std::sin(i * 0.002));
        }
    }
};

TChartAxisSettings Axes() {
    TChartAxisSettings a;
    a.ShowVoltage = true;
    a.FreqAutoScale = true;
    return a;
}

// RedrawChart (series rebuilt from the histories) plus one paint: what the window does for
// every plotted reading.
void BM_ChartRedraw36000x2(benchmark::State& state) {
    THistories h;
    TChartWidget chart;
    chart.resize(615, 300);
    chart.ConfigureAxes(Axes());
    QImage image(chart.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        chart.RedrawChart({h.Times, h.Freq, h.Volt}, Now, 600, true, 20);
        QPainter p(&image);
        chart.Paint(p, image.rect());
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * 2 * HistoryLength);
}
BENCHMARK(BM_ChartRedraw36000x2)->Unit(benchmark::kMillisecond);

// The paint alone, for comparison with the series rebuild.
void BM_ChartPaintOnly36000x2(benchmark::State& state) {
    THistories h;
    TChartWidget chart;
    chart.resize(615, 300);
    chart.ConfigureAxes(Axes());
    chart.RedrawChart({h.Times, h.Freq, h.Volt}, Now, 600, true, 20);
    QImage image(chart.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        chart.Paint(p, image.rect());
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ChartPaintOnly36000x2)->Unit(benchmark::kMillisecond);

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
