#pragma once
// The "Com port" setting as a device the serial port can open. Windows names "COMn"
// (any letter case, n >= 1) mean the n-th built-in serial port, /dev/ttyS(n-1); every
// other name (a device path, "ttyUSB0", a pseudo-terminal) is passed on unchanged.
#include <string>

std::string SerialDeviceName(const std::string& portSetting);
