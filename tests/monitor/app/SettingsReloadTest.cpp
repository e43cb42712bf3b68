// The headless reload's two reads: a file that changes between them is not applied; the same
// file unchanged on the next reload is.
#include "SettingsReload.h"

#include "IniFunctions.h"
#include "MonitorAssembly.h"
#include "QtSerialPort.h"
#include "QtTimerFactory.h"
#include "QtWaiter.h"
#include "TempDir.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class TSilentSound : public TSoundPlayer {
public:
    void Play(const std::string&) override {}
};

class SettingsReloadTest : public ::testing::Test {
protected:
    void SetUp() override { SetIniFileNameOverride(FDir.File("ondrix.ini")); }
    void TearDown() override { SetIniFileNameOverride(""); }
    void WriteSettings(const std::string& baseFrequency) {
        WriteWholeFile(FDir.File("ondrix.ini"), "[General]\r\nData Directory=" + FDir.Dir() +
                                                    "\r\nBase Frequency=" + baseFrequency + "\r\n");
    }
    // Waits past the second read.
    static void LetTheReloadEnd() { QTest::qWait(TSettingsReload::SecondReadMs + 300); }

    TTempDir FDir;
    TNullMonitorView FView;
    TSilentSound FSound;
    TQtTimerFactory FTimers;
    TQtWaiter FWaiter;
    TQtSerialPort FPort;
};

} // namespace

TEST_F(SettingsReloadTest, AFileChangedBetweenTheTwoReadsIsNotApplied) {
    WriteSettings("50");
    TMonitorAssembly monitor({FView, FSound, FTimers, FPort, FWaiter});
    monitor.StartUp();
    TSettingsReload reload(monitor, FPort);

    WriteSettings("55");
    reload.Request();
    // Written again while the reload waits for its second read.
    QTimer::singleShot(TSettingsReload::SecondReadMs / 4, [this] { WriteSettings("57"); });
    LetTheReloadEnd();
    EXPECT_EQ(monitor.Core().Settings().FBaseFreq, 50);
    const std::string log = ReadWholeFile(FDir.File("Ondrixlog.txt"));
    EXPECT_NE(log.find("it changed while it was read"), std::string::npos) << log;

    reload.Request();
    LetTheReloadEnd();
    EXPECT_EQ(monitor.Core().Settings().FBaseFreq, 57);
    EXPECT_NE(ReadWholeFile(FDir.File("Ondrixlog.txt")).find("Settings reloaded"),
              std::string::npos);
}
