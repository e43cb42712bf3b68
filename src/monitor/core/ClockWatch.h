#pragma once
// Keeps the quality of the monitor's time stamps on record. Once a minute it reads the
// clock's quality (synchronised or not, estimated and maximum error, offset, PPS); at every
// reading it checks the wall clock for a step and counts how long the packet waited
// between the port and its stamp. All of it goes to the monthly clock file (a line at the
// start, every hour, at every change of state, every step and at a clean stop), to the
// status bar, to publishing, and the log has one line for each lost or regained
// synchronisation and each step. Stamps are never changed: the readings keep the time the
// pipeline gave them.
#include "ClockQuality.h"
#include "ClockStatus.h"
#include "ClockStepCheck.h"
#include "LinkDelayHistogram.h"
#include "MonitorPorts.h"
#include "MonitorSettings.h"
#include "PublishFeed.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TClockWatch {
public:
    static constexpr int QualityIntervalMs = 60000;

    // Creates its once-a-minute timer from timers, disabled until Start.
    TClockWatch(TClockQualitySource& source, const TMonitorSettings& settings, TMonitorView& view,
                TTimerFactory& timers);
    ~TClockWatch();
    TClockWatch(const TClockWatch&) = delete;
    TClockWatch& operator=(const TClockWatch&) = delete;

    // Reads the quality and writes the "start" line; from then on once a minute.
    void Start();
    // A clean end: the "stop" line with the link delay of the hour so far.
    void Stop();
    // Where the status goes whenever it changes, one feed per service; none by default.
    // Not owned.
    void SetPublishFeed(TPublishFeed* feed, TPublishSlot slot = psBroker);

    // The bytes that completed the next packet were read from the port (monotonic µs).
    void PacketRead(int64_t monotonicUs) { FPacketReadUs = monotonicUs; }
    // The pipeline has just stamped a reading: the step check, and the link delay when the
    // packet came from the port.
    void ReadingStamped();

    // The once-a-minute reading: quality, state changes, a step while no readings come,
    // and the hourly line when the hour has changed.
    void tmrClockQualityTimer();

    const TClockStatus& Status() const { return FStatus; }
    // The link delay of the hour so far.
    TLinkDelayFigures CurrentLinkDelay() const { return FLinkDelay.Figures(); }

private:
    void CheckStep(int64_t wallUs, int64_t monotonicUs);
    void ReadQuality();
    void WriteLine(const std::string& event, const double* stepMs,
                   const TLinkDelayFigures* linkDelay);
    void Log(const std::string& text);
    void Publish();
    void ShowPanel();
    int HourNow() const;

    TClockQualitySource& FSource;
    const TMonitorSettings& FSettings;
    TMonitorView& FView;
    std::unique_ptr<TTimer> FTimer;
    std::array<TPublishFeed*, PublishSlotCount> FFeeds{};

    TClockStatus FStatus;
    TClockStepCheck FStepCheck;
    TLinkDelayHistogram FLinkDelay;
    int64_t FPacketReadUs = 0; // 0: the next reading did not come from the port
    int FHour = -1;
    bool FStarted = false;
};
