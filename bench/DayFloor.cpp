/*
 * Parses a day's hourly files as fast as it can into totals, with no checks, messages or output
 * beyond counting. FloorPass deals the file list out to threads in turn, and each thread maps its
 * files read-only, skips a UTF-8 byte-order mark and parses every line into its own TPartial. The
 * threads share only the read-only list, so no locking is needed. After all of them are joined,
 * the partials are summed into one TFloorResult.
 */
#include "DayFloor.h"
#include "DecimalField.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

struct TPartial {
    TFloorResult Result;
    double FreqSumSq = 0;
    double VoltSum = 0;
    std::vector<double> Rocof;
    std::vector<double> Delta;
};

// Each line is taken to start with a 13-character time stamp, which is skipped unread, followed by
// up to four comma-separated decimals. Four fields are frequency, voltage, delta and rocof; three
// are frequency, delta and rocof, with no voltage. For example,
// "14:03:07.250,59.998,120.3,-0.004,0.0012" gives n = 4; the delta -0.004 is kept (0.004 >=
// 0.0035) and the rocof 0.0012 is not. Lines with any other field count, or a zero frequency, add
// nothing.
void ParseMapped(const char* p, const char* end, TPartial& out) {
    while (p < end) {
        const char* q = p + 13; // "hh:mm:ss.zzz,"
        double field[4] = {0, 0, 0, 0};
        int n = 0;
        while (q < end && n < 4) {
            if (!ReadDecimalField(q, end, field[n]))
                break;
            ++n;
            if (q >= end || *q != ',')
                break;
            ++q;
        }
        if ((n == 4 || n == 3) && field[0] != 0) {
            const double freq = field[0];
            const double volt = n == 4 ? field[1] : 0;
            const double delta = field[n - 2];
            const double rocof = field[n - 1];
            TFloorResult& r = out.Result;
            ++r.Samples;
            r.FreqSum += freq;
            out.FreqSumSq += freq * freq;
            r.FreqMin = std::min(r.FreqMin, freq);
            r.FreqMax = std::max(r.FreqMax, freq);
            if (volt > 0)
                out.VoltSum += volt;
            if (std::fabs(rocof) >= 0.0035)
                out.Rocof.push_back(rocof);
            if (std::fabs(delta) >= 0.0035)
                out.Delta.push_back(delta);
        }
        // The line's unread tail is skipped up to its newline. If the stamp jump put q past end, p
        // also lands past end and the loop stops.
        while (q < end && *q != '\n')
            ++q;
        p = q + 1;
    }
}

void ParseFile(const std::string& path, TPartial& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        const size_t size = static_cast<size_t>(st.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (map != MAP_FAILED) {
            ::madvise(map, size, MADV_SEQUENTIAL);
            const char* text = static_cast<const char*>(map);
            const bool mark = size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0;
            ParseMapped(text + (mark ? 3 : 0), text + size, out);
            ::munmap(map, size);
        }
    }
    ::close(fd);
}

// Files are dealt out in turn: with 2 threads, thread 0 takes hours 0, 2, 4, … and thread 1 takes
// hours 1, 3, 5, ….
void ParseFiles(const std::vector<std::string>& files, size_t first, size_t step, TPartial& out) {
    for (size_t i = first; i < files.size(); i += step)
        ParseFile(files[i], out);
}

} // namespace

// A count of 0 is treated as 1. Workers take shares 1 to threads−1 while the calling thread parses
// share 0, and all of them are joined before any partial is read.
TFloorResult FloorPass(const std::vector<std::string>& files, unsigned threads) {
    threads = std::max(1u, threads);
    std::vector<TPartial> partials(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(ParseFiles, std::cref(files), t, threads, std::ref(partials[t]));
    ParseFiles(files, 0, threads, partials[0]);
    for (std::thread& w : workers)
        w.join();
    TFloorResult total;
    for (const TPartial& p : partials) {
        total.Samples += p.Result.Samples;
        total.FreqSum += p.Result.FreqSum;
        // Min and max start at ±1e9, so a partial that saw no samples leaves the total's extremes
        // unchanged.
        total.FreqMin = std::min(total.FreqMin, p.Result.FreqMin);
        total.FreqMax = std::max(total.FreqMax, p.Result.FreqMax);
        total.OverThreshold += static_cast<int64_t>(p.Rocof.size() + p.Delta.size());
    }
    return total;
}
