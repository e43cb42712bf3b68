#pragma once
// Reading back the yearly stats and histogram files that this program appends to, for the
// charts. The files are only ever appended to, so a day processed again has its rows twice:
// the newest rows of a day win and the day is named in the notes. A line that cannot be
// read (torn by a crash, edited by hand) is skipped and counted; a file whose first line is
// not our header is refused as a whole.
#include "DateTime.h"
#include <cstdint>
#include <string>
#include <vector>

// One row of the stats file.
struct TStatsDay {
    std::string DateStr; // "yyyy-mm-dd"
    TDateTime Date = 0;
    int64_t SampleCount = 0;
    double FreqMin = 0;
    double FreqMax = 0;
    double FreqMean = 0;
    double FreqStdDev = 0;
    double VoltMin = 0;
    double VoltMax = 0;
    double VoltMean = 0;
    double MaxPosROCOF = 0;
    double MaxNegROCOF = 0;
    double MaxPosDelta = 0;
    double MaxNegDelta = 0;

    // A day without a positive voltage is written with VoltMin 1e9 and VoltMax -1e9.
    bool HasVoltage() const { return VoltMin <= VoltMax; }
};

// One day's histogram of one metric: the rows of one call of the writer, bin 0 first.
struct TDayHistogram {
    std::string DateStr;
    TDateTime Date = 0;
    std::string Metric; // "ROCOF" or "Delta"
    std::vector<double> Centres;
    std::vector<int64_t> Counts;

    // The bins are equal, so the width follows from the centres; 0 for a single bin.
    double Width() const;
    double LeftEdge(size_t bin) const { return Centres[bin] - Width() / 2; }
    double RightEdge(size_t bin) const { return Centres[bin] + Width() / 2; }
};

// What reading had to pass over.
struct TReadNotes {
    int SkippedLines = 0;
    std::vector<std::string> RepeatedDays; // days whose older rows were dropped, ascending

    // "" when there is nothing to say, else one sentence for the user.
    std::string Text() const;
};

struct TStatsYear {
    std::vector<TStatsDay> Days; // ascending by date, one per day
    TReadNotes Notes;
};

struct THistYear {
    std::vector<TDayHistogram> Histograms; // ascending by date, ROCOF before Delta
    TReadNotes Notes;

    // The day's histogram of the metric, or nullptr.
    const TDayHistogram* Find(const std::string& dateStr, const std::string& metric) const;
};

// The text of a file; fileName is only used in messages. Throw EFileError when the first
// line is not the header of such a file.
TStatsYear ParseStatsYear(const std::string& text, const std::string& fileName);
THistYear ParseHistYear(const std::string& text, const std::string& fileName);

// The same for the files on disk. Throw EFileError naming the file when it cannot be read.
TStatsYear ReadStatsYear(const std::string& path);
THistYear ReadHistYear(const std::string& path);
