#include "RunId.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sys/random.h>
#include <unistd.h>

std::string NewRunId() {
    uint64_t value = 0;
    if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
        // No entropy to be had (very early boot): the time and the process still tell
        // two runs apart.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        value = static_cast<uint64_t>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) ^
                (static_cast<uint64_t>(::getpid()) << 48);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}
