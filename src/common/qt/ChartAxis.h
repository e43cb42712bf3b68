#pragma once
// One value axis of the chart. An automatic axis follows the range of its series (the
// chart sets it after every change of the data); a manual one keeps the range it was
// given until it is made automatic again.
class TChartAxis {
public:
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) { FVisible = visible; }
    bool GridVisible() const { return FGridVisible; }
    void SetGridVisible(bool visible) { FGridVisible = visible; }
    bool Automatic() const { return FAutomatic; }
    void SetAutomatic(bool automatic) { FAutomatic = automatic; }

    // The current range: the manual one, or the data's while automatic.
    double Minimum() const { return FMinimum; }
    double Maximum() const { return FMaximum; }

    // A manual range; switches automatic scaling off.
    void SetMinMax(double minimum, double maximum) {
        FAutomatic = false;
        FMinimum = minimum;
        FMaximum = maximum;
    }
    // The chart's report of the data range; ignored by a manual axis.
    void SetDataRange(double minimum, double maximum) {
        if (!FAutomatic)
            return;
        FMinimum = minimum;
        FMaximum = maximum;
    }

private:
    bool FVisible = true;
    bool FGridVisible = true;
    bool FAutomatic = true;
    double FMinimum = 0;
    double FMaximum = 0;
};
