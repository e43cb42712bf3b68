/*
 * Splits a recorder packet at its first comma into a count and a raw voltage, and converts a count
 * to a frequency in Hz using the calibration settings.
 */
#include "PacketParser.h"

#include "NumberFormat.h"

TParsedPacket ParsePacket(std::string_view text, float voltageKFactor) {
    TParsedPacket packet;
    const std::size_t comma = text.find(',');
    const std::string_view countText = text.substr(0, comma);
    int32_t count = 0;
    // Without a comma, substr takes the whole text as the count and Volt stays 0.
    packet.Count = TryStrToInt(countText, count) ? count : -1;
    if (comma != std::string_view::npos) {
        int32_t raw = 0;
        if (!TryStrToInt(text.substr(comma + 1), raw))
            raw = 0;
        // Example: raw 6400 with factor 10 gives 6400 / 64 / 10 = 10 V.
        packet.Volt = static_cast<float>(static_cast<double>(raw) / 64.0 /
                                         static_cast<double>(voltageKFactor));
    }
    return packet;
}

float CountToFrequency(int32_t count, const TMonitorSettings& settings) {
    const int64_t base = static_cast<int64_t>(settings.FBaseFreq) * 1000;
    const int64_t deviation = static_cast<int64_t>(settings.FCalibrationCounts) - count;
    // Example: base 60, calibration 60000, resolution 1 and count 59990 give (60000 + 10) / 1000 =
    // 60.01 Hz.
    return static_cast<float>(
        (static_cast<double>(base) + static_cast<double>(deviation) * settings.FFreqResolution) /
        1000.0);
}
