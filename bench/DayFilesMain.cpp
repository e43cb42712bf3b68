// ondrix_day_files FOLDER RATE: a generated day (2026-04-20) of hourly files at RATE
// readings per second in FOLDER/data, with FOLDER/stats.ini naming it and FOLDER/out, for
// scripts/bench-day.sh. The histogram thresholds are set just above the day's noise.
#include "GeneratedDay.h"
#include "IniFunctions.h"
#include "StatsPaths.h"
#include "TempDir.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ondrix_day_files FOLDER RATE\n");
        return 2;
    }
    const std::string folder = std::filesystem::absolute(argv[1]).string() + "/";
    std::filesystem::create_directories(folder + "data");
    WriteWholeFile(folder + "stats.ini",
                   "[Files]\ncsv directory=" + folder + "data\n[Stats]\nstats directory=" + folder +
                       "out\n[Histogram]\nROCOF Threshold=0.0035\nDelta Threshold=0.0035\n");
    SetIniFileNameOverride(folder + "stats.ini");
    TGeneratedDayShape shape;
    shape.ReadingsPerSecond = std::atoi(argv[2]);
    const TDateTime day = EncodeDate(2026, 4, 20);
    const long long lines =
        WriteGeneratedDay(shape, [&](int hour) { return HourlyFileName(day, hour); });
    std::printf("%lld lines\n", lines);
    return 0;
}
