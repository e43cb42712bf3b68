#pragma once
// Platform file (Linux): what keeps a serial link's own delay small. A USB serial adapter
// holds received bytes until its latency timer runs out (16 ms by default on FTDI chips)
// unless its buffer fills; the serial driver's low-latency flag asks it to pass bytes on at
// once. Neither is needed for the port to work, so failures only leave a note.
#include <optional>
#include <string>

// Asks the driver of the open port fd for ASYNC_LOW_LATENCY through TIOCGSERIAL and
// TIOCSSERIAL. False where the driver refuses (a pseudo-terminal, a driver without it).
bool RequestLowLatency(int fd);

// The USB adapter's latency timer in ms for the device (a path such as /dev/ttyUSB0 or a
// link to it in /dev/serial/by-id/), from <sysfsDevices><tty>/latency_timer; none for
// a device that is no USB serial adapter.
std::optional<int>
UsbLatencyTimerMs(const std::string& device,
                  const std::string& sysfsDevices = "/sys/bus/usb-serial/devices/");

// The kernel's name of the device ("ttyUSB0"), links followed; empty when it does not exist.
std::string SerialTtyName(const std::string& device);

// The log line for the timer of device (tty: its kernel name), with the way to lower it
// when it is above 1 ms.
std::string LatencyTimerNote(const std::string& device, const std::string& tty, int ms);
