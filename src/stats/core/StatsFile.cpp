/*
 * Turns one day's statistics into a CSV row and appends it to that day's yearly stats file.
 * StatsRow formats the fields in the header's column order. WriteStatsRow picks the file name from
 * run settings, hands the row and the header to AppendToYearFile, then reports the base name to
 * the view.
 */
#include "StatsFile.h"
#include "DayStats.h"
#include "FixedFormat.h"
#include "FormatSettings.h"
#include "StatsPaths.h"
#include "StatsRunSettings.h"
#include "StatsView.h"
#include "YearFile.h"

const char* const StatsFileHeader = "Date,SampleCount,FreqMin,FreqMax,FreqMean,FreqStdDev,VoltMin,"
                                    "VoltMax,VoltMean,MaxPosROCOF,MaxNegROCOF,MaxPosDelta,"
                                    "MaxNegDelta";

// Every value goes through FormatFixed with the machine format, so the output does not follow the
// user's locale. Mean and standard deviation come from TDayStats methods rather than stored
// fields.
std::string StatsRow(const TDayStats& s) {
    const TFormatSettings& fs = MachineFormat();
    std::string row = s.DateStr + "," + std::to_string(s.SampleCount);
    const auto add = [&](double value, int decimals) {
        row += ',';
        row += FormatFixed(value, decimals, fs);
    };
    // Decimals per column are: frequencies 4, standard deviation 5, voltages 1, ROCOF 5, deltas 4.
    // The order must match StatsFileHeader, since the readers parse by position.
    add(s.FreqMin, 4);
    add(s.FreqMax, 4);
    add(s.FreqMean(), 4);
    add(s.FreqStdDev(), 5);
    add(s.VoltMin, 1);
    add(s.VoltMax, 1);
    add(s.VoltMean(), 1);
    add(s.MaxPosROCOF, 5);
    add(s.MaxNegROCOF, 5);
    add(s.MaxPosDelta, 4);
    add(s.MaxNegDelta, 4);
    return row;
}

// Reads the settings file now, so this row follows whatever the file holds at this moment.
void WriteStatsRow(TStatsView& view, const TDayStats& stats) {
    WriteStatsRow(view, ReadStatsRunSettings(), stats);
}

void WriteStatsRow(TStatsView& view, const TStatsRunSettings& settings, const TDayStats& stats) {
    const std::string baseName = StatsBaseName(settings, stats.Date);
    AppendToYearFile(settings.StatsDir, baseName, StatsFileHeader, {StatsRow(stats)});
    view.AddMessage("Stats written to: " + baseName);
}
