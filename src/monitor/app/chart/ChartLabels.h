#pragma once
// The texts of the chart's labels, measured and drawn once per font: the same few labels
// come back with every reading, and shaping and rasterising them anew cost more than the
// rest of a paint. A label is kept as an image of its text and copied onto the chart.
#include "ChartLayout.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <string>
#include <unordered_map>

class QPainter;

class TChartLabels {
public:
    // The font's line height and the labels' widths, for the layout.
    TTextMetrics Metrics(const QFont& font);
    // Draws text aligned in box with the painter's font, which must be font, in the
    // painter's pen colour.
    void Draw(QPainter& painter, const QFont& font, const QRect& box, Qt::Alignment alignment,
              const std::string& text);

private:
    struct TLabel {
        QString Text;
        int Advance = 0;
        QImage Image; // drawn on first use
    };
    TLabel& Get(const QFont& font, const std::string& text);
    const QImage& ImageOf(TLabel& label, const QColor& colour, qreal pixelRatio);

    QFont FFont;
    int FHeight = 0;
    int FAscent = 0;
    QColor FColour;
    qreal FPixelRatio = 0;
    std::unordered_map<std::string, TLabel> FLabels;
};
