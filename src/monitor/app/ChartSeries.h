#pragma once
// One line of the chart: points with date-time x values in ascending order.
#include <QColor>

#include <cstddef>
#include <vector>

class TChartSeries {
public:
    explicit TChartSeries(QColor color) : FColor(color) {}

    void Clear() {
        FX.clear();
        FY.clear();
    }
    void Reserve(std::size_t count) {
        FX.reserve(count);
        FY.reserve(count);
    }
    void Add(double x, double y) {
        FX.push_back(x);
        FY.push_back(y);
    }

    std::size_t Count() const { return FX.size(); }
    const std::vector<double>& X() const { return FX; }
    const std::vector<double>& Y() const { return FY; }
    QColor Color() const { return FColor; }

    // Lowest and highest y value; false when the series is empty.
    bool YRange(double& min, double& max) const;

private:
    QColor FColor;
    std::vector<double> FX;
    std::vector<double> FY;
};
