// The status bar's clock panel with a clock-quality port the test sets: its text, and the
// alarm colour while the clock is not synchronised. With ONDRIX_SHOT_DIR set, the window is
// also saved as a picture in each state (for reading the panel as a user sees it).
#include "Ondrix_Main.h"

#include "Clock.h"
#include "ClockQuality.h"
#include "ClockTimers.h"
#include "IniFunctions.h"
#include "ModalCloser.h"
#include "TempDir.h"

#include <QApplication>
#include <QPixmap>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class TSettableClockQuality : public TClockQualitySource {
public:
    TClockQuality Read() override { return Now; }
    TClockQuality Now;
};

void SaveShot(TfrmMain& frm, const char* name) {
    const char* dir = std::getenv("ONDRIX_SHOT_DIR");
    if (dir)
        frm.grab().save(QString::fromUtf8(dir) + "/" + name);
}

TEST(TfrmMainClockTest, ClockPanelFollowsTheClocksQuality) {
    TTempDir dir;
    TModalCloser modals;
    SetIniFileNameOverride(dir.File("ondrix.ini"));
    WriteIniString("General", "Data Directory", dir.Dir());
    WriteIniString("General", "Com port", dir.File("no-such-port"));
    TManualClock clock(EncodeDateTime({2025, 3, 9, 14, 10, 0, 0}));
    SetClock(&clock);
    {
        TClockTimers timers;
        TSettableClockQuality quality;
        quality.Now.Readable = true;
        quality.Now.Synchronised = true;
        quality.Now.EstimatedErrorMs = 2.4;
        quality.Now.MaximumErrorMs = 11;
        TfrmMain frm(TMonitorOptions{}, nullptr, &timers, &quality);
        EXPECT_EQ(frm.ClockPanelText(), "") << "not shown before the clock was read";
        // At the window's first size, the clock's text and every panel's stay whole.
        const auto expectWholeTexts = [&](const char* state) {
            const QFontMetrics metrics = frm.statusBar()->fontMetrics();
            EXPECT_GE(frm.ClockPanelWidth(), metrics.horizontalAdvance(frm.ClockPanelText()))
                << state;
            for (int p = 0; p < 5; ++p)
                EXPECT_GE(frm.PanelWidth(p), metrics.horizontalAdvance(frm.PanelText(p)))
                    << state << ": panel " << p << " \"" << frm.PanelText(p).toStdString() << "\"";
        };
        frm.show();
        QApplication::processEvents();
        EXPECT_EQ(frm.ClockPanelText(), QString::fromUtf8("Clock \u00b13 ms"));
        EXPECT_FALSE(frm.ClockPanelAlarm());
        expectWholeTexts("synchronised");
        SaveShot(frm, "clock-synchronised.png");

        quality.Now.Synchronised = false;
        clock.AdvanceMs(60000);
        timers.Poll();
        QApplication::processEvents();
        EXPECT_EQ(frm.ClockPanelText(), "Clock not synchronised");
        EXPECT_TRUE(frm.ClockPanelAlarm());
        expectWholeTexts("not synchronised");
        SaveShot(frm, "clock-not-synchronised.png");

        quality.Now.Synchronised = true;
        clock.AdvanceMs(60000);
        timers.Poll();
        EXPECT_EQ(frm.ClockPanelText(), QString::fromUtf8("Clock \u00b13 ms"));
        EXPECT_FALSE(frm.ClockPanelAlarm());
        frm.close();
    }
    SetClock(nullptr);
    SetIniFileNameOverride("");
}

} // namespace
