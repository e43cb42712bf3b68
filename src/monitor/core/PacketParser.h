#pragma once
// The recorder's packet grammar and the conversions to Hz and volts.
//   packet  = count [ "," rawvolt ]   (both decimal integers, split at the first comma)
// A count that does not convert (empty, letters, a sign alone) is -1; so is a negative
// count, which the pipeline rejects the same way. A raw voltage that does not convert is 0.
#include "MonitorSettings.h"

#include <cstdint>
#include <string_view>

struct TParsedPacket {
    int32_t Count = -1;
    float Volt = 0; // rawvolt / 64 / voltage factor; 0 or less: no voltage
};

TParsedPacket ParsePacket(std::string_view text, float voltageKFactor);

// (base × 1000 + (calibration − count) × resolution) / 1000, held at single precision.
// The integer parts are worked in 64 bits so no stored setting can overflow them.
float CountToFrequency(int32_t count, const TMonitorSettings& settings);
