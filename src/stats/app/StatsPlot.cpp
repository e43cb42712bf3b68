/*
 * Writes the year's charts, or one day's histograms, to an image file without a window. It first
 * checks for and reads the year's statistics file, and the histogram file too when a day is given.
 * One painting lambda then draws into either an SVG generator or a QImage saved as PNG, and any
 * problem comes back as text, with "" for success.
 */
#include "StatsPlot.h"

#include "StatsCharts.h"
#include "StatsPaths.h"
#include "StatsYearFiles.h"
#include "TextFile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSvgGenerator>

#include <filesystem>

std::string PlotStatsToFile(int year, const std::string& day, const std::string& out,
                            const QSize& size, bool zoomToData) {
    const TDateTime jan1 = EncodeDate(year, 1, 1);
    const std::string statsPath = StatsFileName(jan1);
    // The error_code form keeps is_regular_file from throwing; a path that cannot be examined
    // counts as missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(statsPath, ec))
        return "no statistics file for " + std::to_string(year) + ": " + statsPath +
               " does not exist. Process the year's days first, or check \"stats directory\" "
               "and \"log filename suffix\" in the settings file.";
    TStatsYear stats;
    THistYear hist;
    try {
        stats = ReadStatsYear(statsPath);
        if (!day.empty()) {
            const std::string histPath = HistFileName(jan1);
            if (!std::filesystem::is_regular_file(histPath, ec))
                return "no histogram file for " + std::to_string(year) + ": " + histPath +
                       " does not exist.";
            hist = ReadHistYear(histPath);
        }
    } catch (const EFileError& e) {
        return e.what();
    }

    const TChartColours colours = ChartColours(QGuiApplication::palette());
    const QFont font = QGuiApplication::font();
    const QRect rect(QPoint(0, 0), size);
    // One painting routine serves both outputs; whether the year view or the day view is drawn
    // depends only on whether day is empty.
    const auto paint = [&](QPainter& p) {
        if (day.empty())
            PaintYearCharts(p, rect, font, colours, year, stats, zoomToData);
        else
            PaintDayCharts(p, rect, font, colours, day, hist);
    };

    if (out.ends_with(".svg")) {
        QSvgGenerator svg;
        svg.setFileName(QString::fromStdString(out));
        svg.setSize(size);
        svg.setViewBox(rect);
        svg.setTitle(QStringLiteral("Ondrix statistics"));
        QPainter p;
        if (!p.begin(&svg))
            return "cannot write " + out + ": the file cannot be created.";
        paint(p);
        p.end();
        // The file's size after painting is the check that something was written: a size of 0, or
        // a file that never appeared, is reported as a failure.
        if (QFileInfo(QString::fromStdString(out)).size() <= 0)
            return "cannot write " + out + ": the file is empty after writing.";
        return "";
    }
    QImage image(size, QImage::Format_RGB32);
    // The image starts without defined pixels, so the background fill comes first and the charts
    // paint over it.
    image.fill(colours.Background);
    {
        // The painter is ended when this scope closes, before save, so all drawing is in the image
        // when it is written.
        QPainter p(&image);
        paint(p);
    }
    if (!image.save(QString::fromStdString(out), "PNG"))
        return "cannot write " + out + ": check that its folder exists and may be written.";
    return "";
}
