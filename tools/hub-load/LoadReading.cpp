/*
 * Builds the JSON text of one simulated reading and its ISO-8601 UTC time stamp with fixed-size
 * buffers and snprintf. The values are a pure function of site and sequence number, so repeating a
 * run repeats every message.
 */
#include "LoadReading.h"

#include <cstdio>
#include <ctime>

std::string LoadIsoUtc(int64_t utcMs) {
    // Whole seconds go to gmtime_r and the remainder becomes the milliseconds: 1500 ms gives
    // second 1 and ".500".
    const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(utcMs % 1000));
    return text;
}

std::string LoadReadingJson(int site, uint64_t seq, int64_t utcMs, bool voltage) {
    // A cheap deterministic wander: no two sites alike, values within a monitor's range.
    const unsigned step =
        static_cast<unsigned>((seq * 2654435761u + static_cast<unsigned>(site) * 40503u) % 201u);
    // step is 0 to 200, so millihertz spans 49900 to 50100. Step 37 prints frequency 49.937,
    // voltage 232.7, delta 0.037 and rocof 0.037.
    const int millihertz = 49900 + static_cast<int>(step);
    char text[192];
    if (voltage)
        std::snprintf(text, sizeof text,
                      "{\"time\": \"%s\", \"frequency\": %d.%03d, \"voltage\": %d.%d, \"delta\": "
                      "0.%03d, \"rocof\": 0.%03d, \"seq\": %llu}",
                      LoadIsoUtc(utcMs).c_str(), millihertz / 1000, millihertz % 1000,
                      225 + static_cast<int>(step % 10), static_cast<int>(step % 10),
                      static_cast<int>(step % 50), static_cast<int>(step % 90),
                      static_cast<unsigned long long>(seq));
    else
        std::snprintf(text, sizeof text,
                      "{\"time\": \"%s\", \"frequency\": %d.%03d, \"delta\": 0.%03d, \"rocof\": "
                      "0.%03d, \"seq\": %llu}",
                      LoadIsoUtc(utcMs).c_str(), millihertz / 1000, millihertz % 1000,
                      static_cast<int>(step % 50), static_cast<int>(step % 90),
                      static_cast<unsigned long long>(seq));
    return text;
}
