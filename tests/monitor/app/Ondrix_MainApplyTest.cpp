// The main window with the settings dialog confirmed while it records, and the window's
// bounds brought onto a screen.
#include "Ondrix_Main.h"

#include "IniFunctions.h"
#include "LinkSupervisor.h"
#include "ModalCloser.h"
#include "MonitorCore.h"
#include "Playback.h"
#include "TempDir.h"
#include "TestPty.h"
#include "TriggerBank.h"
#include "settings.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

class TfrmMainApplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetIniFileNameOverride(FIni);
        WriteIniString("General", "Data Directory", FDir.Dir());
        WriteIniString("General", "Com port", FPty.Path());
        WriteIniString("General", "Play Trigger Sound", "0");
    }
    void TearDown() override { SetIniFileNameOverride(""); }

    static TMonitorOptions Online() {
        TMonitorOptions o;
        o.FirstArgument = "1";
        return o;
    }
    // Readings of frequency f sent by the "recorder", then waited for until the monitor has
    // taken every packet sent so far.
    void Send(TfrmMain& frm, float f, int count) {
        const TMonitorSettings& s = frm.Core().Settings();
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(FPty.SendPacket(
                TPlayback::SyntheticPacket(f, s.FCalibrationCounts, s.FFreqResolution)));
            ++FSent;
        }
        QElapsedTimer waited;
        waited.start();
        while (frm.Core().TotalPackets() < FSent && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(frm.Core().TotalPackets(), FSent);
    }
    // Lines of every hourly data file written so far (not of the event record files).
    std::size_t DataLines() const {
        const QRegularExpression hourly(
            QStringLiteral("^\\d{6},\\d{4},0,Vavuvava,Ondrix #1,ACME\\.csv$"));
        std::size_t lines = 0;
        for (const auto& entry : std::filesystem::directory_iterator(FDir.Path()))
            if (hourly.match(QString::fromStdString(entry.path().filename().string())).hasMatch())
                lines += ReadFileLines(entry.path().string()).size();
        return lines;
    }

    TTempDir FDir;
    std::string FIni = FDir.File("ondrix.ini");
    TPseudoTerminal FPty;
    TModalCloser FModals;
    int64_t FSent = 0;
};

} // namespace

TEST_F(TfrmMainApplyTest, ConfirmedSettingsTakeEffectWhileRecordingWithoutLosingAReading) {
    ASSERT_FALSE(FPty.Path().empty());
    TfrmMain frm(Online());
    frm.show();
    QApplication::processEvents();
    ASSERT_TRUE(frm.Link().Online());
    const TDeltaTrigger& delta = frm.Triggers().DeltaTrigger();

    // A 30 mHz step picks the delta trigger up at the default threshold of 19 mHz; once
    // the averaging windows have passed the step it resets.
    Send(frm, 60.00f, 100);
    Send(frm, 60.03f, 25);
    EXPECT_TRUE(delta.Triggered());
    Send(frm, 60.03f, 120);
    ASSERT_FALSE(delta.Triggered());
    EXPECT_EQ(frm.Core().BufferSize(), 300); // 50 s at 6 readings a second

    // The dialog is confirmed with a 50 mHz threshold and a 100 s display window while the
    // recorder goes on sending.
    bool confirmed = false;
    QTimer::singleShot(50, &frm, [&] {
        auto* dlg = qobject_cast<TfrmSettings*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->cboComPort->isEnabled()); // online: the port stays as it is
        dlg->editTriggerThreshold->setText("0.05");
        dlg->editDisplayWindowSec->setText("100");
        Send(frm, 60.03f, 30); // taken while the dialog is open
        dlg->btnOk->click();
        confirmed = true;
    });
    frm.mnuFileSettings->trigger();
    ASSERT_TRUE(confirmed);
    EXPECT_TRUE(FModals.Texts().isEmpty());
    EXPECT_FLOAT_EQ(frm.Core().Settings().FDeltaTrig1Threshold, 0.05f);
    EXPECT_EQ(frm.Core().BufferSize(), 600);
    EXPECT_EQ(frm.Core().FreqLongArray().Size(), 600u);
    EXPECT_TRUE(frm.Link().Online());

    // The same 30 mHz step no longer picks it up; 70 mHz does.
    Send(frm, 60.03f, 20);
    Send(frm, 60.06f, 25);
    EXPECT_FALSE(delta.Triggered());
    Send(frm, 60.06f, 120);
    Send(frm, 60.13f, 25);
    EXPECT_TRUE(delta.Triggered());

    // Every reading sent was taken and recorded, before, during and after the apply.
    EXPECT_EQ(frm.Core().DataDiscards(), 0);
    EXPECT_EQ(DataLines(), static_cast<std::size_t>(FSent));
    frm.close();
}

TEST_F(TfrmMainApplyTest, BoundsOnNoScreenAreBroughtOntoThePrimaryScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct {
        int left, top;
    } cases[] = {{5000, 40}, {40, 4000}, {-3000, 40}, {40, -2000}};
    for (const auto& c : cases) {
        WriteIniString("Window", "Left", std::to_string(c.left));
        WriteIniString("Window", "Top", std::to_string(c.top));
        WriteIniString("Window", "Width", "500");
        WriteIniString("Window", "Height", "520");
        TfrmMain frm(TMonitorOptions{});
        frm.show();
        QApplication::processEvents();
        const TWindowBounds b = frm.OuterBounds();
        EXPECT_TRUE(area.contains(QRect(b.Left, b.Top, b.Width, b.Height)))
            << c.left << "," << c.top << " gave " << b.Left << "," << b.Top;
        EXPECT_EQ(b.Width, 500);
        EXPECT_EQ(b.Height, 520);
    }
    // Bounds on the screen stay exactly where they were.
    WriteIniString("Window", "Left", "30");
    WriteIniString("Window", "Top", "20");
    TfrmMain frm(TMonitorOptions{});
    frm.show();
    QApplication::processEvents();
    EXPECT_EQ(frm.OuterBounds().Left, 30);
    EXPECT_EQ(frm.OuterBounds().Top, 20);
}
