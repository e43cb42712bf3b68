#pragma once
// A day of hourly files in the monitor's own line format, made from the simulator's mixed
// scenario, with what real days also hold: hours missing, lines torn off by a power cut,
// readings without voltage and the odd broken line. Delta is the change from the reading
// before, the rate of change the change over the last second; both stay within 4 mHz
// (4 mHz/s) but for the scenario's steps, so thresholds of 0.0035 let a few percent of
// the readings into the histograms, as a site would set them just above its noise.
#include <functional>
#include <string>
#include <vector>

struct TGeneratedDayShape {
    int ReadingsPerSecond = 6;
    std::vector<int> MissingHours;
    // Torn lines: every this many readings a line loses its end and runs into the next
    // one; 0 for none. The last line of every such hour is torn too.
    int TearEvery = 0;
    // Every this many readings, a line of another program's text; 0 for none.
    int BrokenEvery = 0;
};

// Writes the day's hours to fileName(hour); returns the number of lines written.
long long WriteGeneratedDay(const TGeneratedDayShape& shape,
                            const std::function<std::string(int hour)>& fileName);
