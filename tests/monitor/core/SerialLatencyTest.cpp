// The USB adapter's latency timer found through a device link, and the note the log gets.
#include "SerialLatency.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Builds a fake ttyUSB7 with a by-id style link to it, and a fake sysfs tree holding "16" in
// ttyUSB7's latency_timer. The lookup follows the link to the tty name and reads that file.
TEST(SerialLatencyTest, LatencyTimerOfTheAdapterBehindALink) {
    TTempDir dir;
    WriteWholeFile(dir.File("ttyUSB7"), "");
    std::filesystem::create_symlink(dir.File("ttyUSB7"), dir.File("usb-FTDI_A10K-if00-port0"));
    std::filesystem::create_directories(dir.File("sys/ttyUSB7"));
    WriteWholeFile(dir.File("sys/ttyUSB7/latency_timer"), "16\n");
    // The sysfs root is passed with its trailing slash, and the tty's folder is looked up under
    // it.
    const std::string sysfs = dir.File("sys") + "/";

    EXPECT_EQ(UsbLatencyTimerMs(dir.File("usb-FTDI_A10K-if00-port0"), sysfs), 16);
    EXPECT_EQ(SerialTtyName(dir.File("usb-FTDI_A10K-if00-port0")), "ttyUSB7");
    WriteWholeFile(dir.File("ttyS0"), "");
    // An empty optional comes back in three cases: ttyS0 has no folder under the root, the device
    // "gone" does not exist, and an emptied latency_timer cannot be read as a number.
    EXPECT_EQ(UsbLatencyTimerMs(dir.File("ttyS0"), sysfs), std::nullopt) << "no USB adapter";
    EXPECT_EQ(UsbLatencyTimerMs(dir.File("gone"), sysfs), std::nullopt);
    WriteWholeFile(dir.File("sys/ttyUSB7/latency_timer"), "");
    EXPECT_EQ(UsbLatencyTimerMs(dir.File("ttyUSB7"), sysfs), std::nullopt) << "unreadable";

    // A timer above 1 ms gives a note that starts with the port and the wait, and names the echo
    // command for that tty. A timer of 1 ms gives a single sentence.
    const std::string slow = LatencyTimerNote("/dev/serial/by-id/x", "ttyUSB7", 16);
    EXPECT_EQ(
        slow.rfind("Serial port /dev/serial/by-id/x: the USB adapter's latency timer is 16 ms, "
                   "so a reading may wait up to 16 ms",
                   0),
        0u)
        << slow;
    EXPECT_NE(slow.find("echo 1 > /sys/bus/usb-serial/devices/ttyUSB7/latency_timer"),
              std::string::npos);
    EXPECT_EQ(LatencyTimerNote("/dev/ttyUSB0", "ttyUSB0", 1),
              "Serial port /dev/ttyUSB0: the USB adapter's latency timer is 1 ms.");
}

// RequestLowLatency returns false both for the invalid descriptor -1 and for a pseudo-terminal's
// slave side, and the terminal still carries data afterwards.
TEST(SerialLatencyTest, APseudoTerminalRefusesLowLatencyWithoutHarm) {
    EXPECT_FALSE(RequestLowLatency(-1));
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    EXPECT_FALSE(RequestLowLatency(slave));
    // A whole line, as the terminal's line discipline hands on only those.
    EXPECT_EQ(write(master, "x\n", 2), 2) << "the terminal still works";
    char c[2] = {};
    // Both bytes come back, so the refused request left the slave side working.
    EXPECT_EQ(read(slave, c, 2), 2);
    close(slave);
    close(master);
}

} // namespace
