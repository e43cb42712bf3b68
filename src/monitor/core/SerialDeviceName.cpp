/*
 * Maps "COMn" settings to /dev/ttyS(n-1) by checking the prefix letter by letter and parsing n
 * with from_chars; every other text is returned unchanged.
 */
#include "SerialDeviceName.h"

#include <cctype>
#include <charconv>

std::string SerialDeviceName(const std::string& portSetting) {
    if (portSetting.size() < 4)
        return portSetting;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(portSetting[i])) != "COM"[i])
            return portSetting;
    const char* first = portSetting.data() + 3;
    const char* last = portSetting.data() + portSetting.size();
    if (!std::isdigit(static_cast<unsigned char>(*first)))
        return portSetting;
    unsigned number = 0;
    const auto result = std::from_chars(first, last, number);
    // The whole rest must be digits and n at least 1: "COM1" gives /dev/ttyS0, while "COM0",
    // "com3x" or an n beyond the unsigned range stay as typed.
    if (result.ec != std::errc() || result.ptr != last || number == 0)
        return portSetting;
    return "/dev/ttyS" + std::to_string(number - 1);
}
