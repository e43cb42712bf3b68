#pragma once
// The texts of the chart's labels, measured and shaped once per font: the same few labels
// come back with every reading, and shaping them anew cost more than the rest of a paint.
#include "ChartLayout.h"

#include <QFont>
#include <QStaticText>

#include <string>
#include <unordered_map>

class QPainter;

class TChartLabels {
public:
    // The font's line height and the labels' widths, for the layout.
    TTextMetrics Metrics(const QFont& font);
    // Draws text aligned in box with the painter's font, which must be font.
    void Draw(QPainter& painter, const QFont& font, const QRect& box, Qt::Alignment alignment,
              const std::string& text);

private:
    struct TLabel {
        QStaticText Text;
        int Advance = 0;
    };
    const TLabel& Get(const QFont& font, const std::string& text);

    QFont FFont;
    int FHeight = 0;
    std::unordered_map<std::string, TLabel> FLabels;
};
