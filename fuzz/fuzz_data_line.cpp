// Hourly data files as the statistics program reads them: line splitting, the mark of the
// first line, the data-line rule and the UTF-8 check.
#include "DataLine.h"
#include "HourlyFileText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    (void)IsValidUtf8(text);
    DropMarkOfFirstLine(text);
    TDataSample sample;
    ForEachLine(text, [&](std::string_view line) {
        if (line.find('\n') != std::string_view::npos)
            std::abort();
        if (ParseDataLine(line, sample) && sample.Freq == 0)
            std::abort(); // a valid sample never has a frequency of 0
    });
    return 0;
}
