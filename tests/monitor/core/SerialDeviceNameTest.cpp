/*
 * SerialDeviceName turns a setting of COM followed by a number of 1 or more, in any letter case,
 * into /dev/ttyS with one less, so COM12 becomes /dev/ttyS11. Every other text comes back
 * unchanged: COM0, a bare COM, signs, trailing letters, an over-long number and names that are
 * already device paths.
 */
#include "SerialDeviceName.h"

#include <gtest/gtest.h>

TEST(SerialDeviceNameTest, WindowsNamesMapToBuiltInPorts) {
    struct TCase {
        const char* Setting;
        const char* Device;
    } const cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM4", "/dev/ttyS3"},
        {"com12", "/dev/ttyS11"},
        {"Com2", "/dev/ttyS1"},
        {"COM0", "COM0"},
        {"COM", "COM"},
        {"COM1a", "COM1a"},
        {"COM-1", "COM-1"},
        {"COM+1", "COM+1"},
        {"COMX", "COMX"},
        {"COM99999999999", "COM99999999999"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"ttyUSB0", "ttyUSB0"},
        {"/dev/pts/3", "/dev/pts/3"},
        {"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SerialDeviceName(c.Setting), c.Device) << c.Setting;
}
