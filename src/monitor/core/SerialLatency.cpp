/*
 * Linux helpers that set the driver's low-latency flag on an open port, and that read and report a
 * USB serial adapter's latency timer from sysfs. Each gives false, none or empty instead of
 * failing.
 */
#include "SerialLatency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

#include <filesystem>
#include <fstream>

bool RequestLowLatency(int fd) {
    serial_struct serial{};
    if (fd < 0 || ioctl(fd, TIOCGSERIAL, &serial) != 0)
        return false;
    // Already set: true without a second ioctl.
    if ((serial.flags & ASYNC_LOW_LATENCY) != 0)
        return true;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ioctl(fd, TIOCSSERIAL, &serial) == 0;
}

std::string SerialTtyName(const std::string& device) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(device, ec);
    // canonical follows links such as those in /dev/serial/by-id to the real node, so its last
    // part is the kernel name; a missing device sets ec and gives empty.
    return ec ? std::string() : real.filename().string();
}

std::optional<int> UsbLatencyTimerMs(const std::string& device, const std::string& sysfsDevices) {
    const std::string tty = SerialTtyName(device);
    if (tty.empty())
        return std::nullopt;
    // sysfsDevices must end in a separator, as its default does; no readable number there means
    // none.
    std::ifstream in(sysfsDevices + tty + "/latency_timer");
    int ms = 0;
    if (!(in >> ms))
        return std::nullopt;
    return ms;
}

std::string LatencyTimerNote(const std::string& device, const std::string& tty, int ms) {
    std::string note = "Serial port " + device + ": the USB adapter's latency timer is " +
                       std::to_string(ms) + " ms";
    if (ms <= 1)
        return note + ".";
    return note + ", so a reading may wait up to " + std::to_string(ms) +
           " ms in the adapter before it is stamped; 1 ms keeps that small (as root: echo 1 > "
           "/sys/bus/usb-serial/devices/" +
           tty + "/latency_timer, or a udev rule with ATTR{latency_timer}=\"1\").";
}
