/*
 * Runs TQtSerialPort against the slave side of a POSIX pseudo-terminal. TPtyMaster writes bytes
 * from the master side, and the fixture's callback collects each packet the port hands over. The
 * tests wait with QTest::qWaitFor, which runs the Qt event loop and so lets the port read. They
 * cover packets split across reads, dropping buffered input, the far side closing, and a missing
 * device.
 */
#include "QtSerialPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

using namespace std::string_literals;

namespace {
// The recorder's end of a pseudo-terminal.
class TPtyMaster {
public:
    TPtyMaster() {
        FFd = posix_openpt(O_RDWR | O_NOCTTY);
        // FSlave is set only when opening, granting and unlocking all succeed, so an empty Slave
        // means there is no usable terminal.
        if (FFd >= 0 && grantpt(FFd) == 0 && unlockpt(FFd) == 0)
            FSlave = ptsname(FFd);
    }
    ~TPtyMaster() { Close(); }
    void Write(const std::string& bytes) {
        // A failed ASSERT here returns only from Write. The test goes on.
        ASSERT_EQ(write(FFd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void Close() {
        if (FFd >= 0)
            close(FFd);
        // Resetting FFd to -1 makes a second Close, such as the one from the destructor, do
        // nothing.
        FFd = -1;
    }
    const std::string& Slave() const { return FSlave; }

private:
    int FFd = -1;
    std::string FSlave;
};

class QtSerialPortTest : public ::testing::Test {
protected:
    // FPort is declared last, so FPackets already exists when its callback is stored.
    QtSerialPortTest() : FPort([this](const std::string& packet) { FPackets.push_back(packet); }) {}
    bool WaitForPackets(std::size_t n) {
        return QTest::qWaitFor([&] { return FPackets.size() >= n; }, 3000);
    }

    TPtyMaster FMaster;
    std::vector<std::string> FPackets;
    TQtSerialPort FPort;
};
} // namespace

TEST_F(QtSerialPortTest, PacketsArriveWholeAndInOrderAcrossReads) {
    ASSERT_FALSE(FMaster.Slave().empty());
    FPort.SetPortName(FMaster.Slave());
    ASSERT_TRUE(FPort.Open()) << FPort.LastError();
    EXPECT_TRUE(FPort.IsOpen());
    EXPECT_TRUE(FPort.Open()); // opening an open port does nothing and succeeds

    // The second packet starts in this write and ends in the next one, and comes out whole as
    // "150010,52467".
    FMaster.Write("\0"s
                  "150000\r\n\0"s
                  "1500");
    ASSERT_TRUE(WaitForPackets(1));
    FMaster.Write("10,52467\r");
    ASSERT_TRUE(WaitForPackets(2));
    EXPECT_EQ(FPackets, (std::vector<std::string>{"150000", "150010,52467"}));
}

TEST_F(QtSerialPortTest, ClearBuffersDropsWaitingInputAndHalfPackets) {
    FPort.SetPortName(FMaster.Slave());
    ASSERT_TRUE(FPort.Open());
    FMaster.Write("\0"s
                  "111111\r\0"s
                  "2222");
    // The wait lets the port read "111111" and the half packet "2222" before both are discarded.
    QTest::qWait(100);
    FPackets.clear();
    FPort.ClearBuffers();
    // Had the half packet been kept, "22\r" would have finished a "222222" packet.
    FMaster.Write("22\r\0"s
                  "150000\r");
    ASSERT_TRUE(WaitForPackets(1));
    // A further wait catches any late extra packet.
    QTest::qWait(50);
    EXPECT_EQ(FPackets, std::vector<std::string>{"150000"});
}

TEST_F(QtSerialPortTest, FarSideGoingAwayClosesThePortOnce) {
    FPort.SetPortName(FMaster.Slave());
    ASSERT_TRUE(FPort.Open());
    FMaster.Close();
    // Left behind by an unrelated call (a data file on a full disk): not the port's reason.
    errno = ENOSPC;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FPort.IsOpen(); }, 3000));
    QTest::qWait(100);
    // The extra 100 ms would show a second error close if there were one.
    EXPECT_EQ(FPort.ErrorCloses(), 1);
    EXPECT_NE(FPort.LastError().find("the device"), std::string::npos) << FPort.LastError();
    EXPECT_EQ(FPort.LastError().find("No space"), std::string::npos) << FPort.LastError();
}

TEST_F(QtSerialPortTest, MissingPortCannotBeOpened) {
    FPort.SetPortName("/dev/ondrix-no-such-port");
    EXPECT_FALSE(FPort.Open());
    EXPECT_FALSE(FPort.IsOpen());
    EXPECT_NE(FPort.LastError().find("No such file or directory"), std::string::npos)
        << FPort.LastError();
}
