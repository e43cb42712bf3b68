/*
 * Writes a generated day as hourly files. For each hour not listed as missing, it builds that
 * hour's whole text from the mixed scenario's samples, formats each sample in the recorder's own
 * line format, and writes the file in one go. Delta and rate of change carry over between hours
 * through previous and lastSecond, so after a missing hour they are taken against the readings
 * before the gap. Depending on the shape, lines are replaced by foreign text, cut short without a
 * line end, or given LF or CRLF ends.
 */
#include "GeneratedDay.h"
#include "DateTime.h"
#include "HourlyRecorder.h"
#include "Scenario.h"
#include "TempDir.h"
#include <algorithm>
#include <cstdint>
#include <vector>

long long WriteGeneratedDay(const TGeneratedDayShape& shape,
                            const std::function<std::string(int hour)>& fileName) {
    const int rate = shape.ReadingsPerSecond;
    const int64_t perHour = int64_t{3600} * rate;
    const TDateTime day = EncodeDate(2026, 4, 20);
    long long lines = 0;
    // The last second's frequencies: the rate of change is taken over a second.
    std::vector<double> lastSecond(static_cast<size_t>(rate), 60.0);
    double previous = 60.0;
    for (int hour = 0; hour < 24; ++hour) {
        if (std::find(shape.MissingHours.begin(), shape.MissingHours.end(), hour) !=
            shape.MissingHours.end())
            continue;
        const bool torn = shape.TearEvery > 0;
        std::string text = "\xEF\xBB\xBF";
        text.reserve(static_cast<size_t>(perHour) * 42);
        for (int64_t i = 0; i < perHour; ++i) {
            // index counts from midnight, so samples and timestamps run on across hours, including
            // past missing hours.
            const int64_t index = hour * perHour + i;
            const TSimSample s = ScenarioSample(TScenario::Mixed, index, rate);
            const double delta = s.Frequency - previous;
            previous = s.Frequency;
            double& secondAgo = lastSecond[static_cast<size_t>(index % rate)];
            const double rocof = s.Frequency - secondAgo;
            secondAgo = s.Frequency;
            // Once in every 50 readings the voltage is 0, a reading without voltage.
            const float volt = (i % 50 == 7) ? 0.0f : static_cast<float>(s.Voltage);
            // Whole milliseconds come from integer division: at rate 6, index 7 gives 7000 / 6 =
            // 1166 ms.
            const TDateTime t = day + static_cast<double>(index * 1000 / rate) / MsPerDay;
            std::string line;
            if (shape.BrokenEvery > 0 && i % shape.BrokenEvery == 3)
                line = "-- recorder restarted, 60 Hz nominal --";
            else
                line = THourlyRecorder::FormatDataLine(t, static_cast<float>(s.Frequency), volt,
                                                       static_cast<float>(delta),
                                                       static_cast<float>(rocof));
            if (torn && (i % shape.TearEvery == 5 || i == perHour - 1))
                line.resize(line.size() / 2 + static_cast<size_t>(i % 7)); // no line end
            else
                line += (i % 3 == 0) ? "\n" : "\r\n";
            text += line;
            // Broken and torn lines count as written lines too.
            ++lines;
        }
        WriteWholeFile(fileName(hour), text);
    }
    return lines;
}
