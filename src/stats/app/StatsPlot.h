#pragma once
// ondrix-stats --plot: the charts of the statistics window as an image file, without a
// window (a QImage for PNG, QSvgGenerator for SVG).
#include <QSize>

#include <string>

// The year's charts, or with day ("yyyy-mm-dd") that day's histograms, written to out;
// its ending (.png or .svg) picks the format. zoomToData: the year's axis from its first to
// its last day with a row, else the whole year. Needs a QGuiApplication. Returns "" when
// the file was written, else what went wrong.
std::string PlotStatsToFile(int year, const std::string& day, const std::string& out,
                            const QSize& size, bool zoomToData = true);
