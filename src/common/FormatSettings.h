#pragma once
// Separators used when numbers and times are turned into text or read back.
#include <string>

struct TFormatSettings {
    std::string DecimalSeparator = ".";
    std::string TimeSeparator = ":";
    std::string DateSeparator = "/";
};

// Files that other programs read always use '.', ':' and '/'.
const TFormatSettings& MachineFormat();

// What the user sees on screen follows the user's locale; the Qt shell sets this at start.
const TFormatSettings& UserFormat();
void SetUserFormat(const TFormatSettings& fs);
