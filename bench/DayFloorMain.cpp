// ondrix_day_floor THREADS FILE...: the floor pass over the files, for scripts/bench-day.sh.
#include "DayFloor.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: ondrix_day_floor THREADS FILE...\n");
        return 2;
    }
    // Text that is not a number gives 0, which FloorPass treats as one thread.
    const unsigned threads = static_cast<unsigned>(std::atoi(argv[1]));
    const std::vector<std::string> files(argv + 2, argv + argc);
    // The timing covers only the pass itself: the files being mapped and parsed on every thread,
    // measured as steady-clock wall time.
    const auto start = std::chrono::steady_clock::now();
    const TFloorResult r = FloorPass(files, threads);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.4f s  %lld samples, mean %.6f Hz, %lld over threshold\n", took.count(),
                static_cast<long long>(r.Samples), r.FreqSum / static_cast<double>(r.Samples),
                static_cast<long long>(r.OverThreshold));
    return 0;
}
