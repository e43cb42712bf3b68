/*
 * Wires the core, the triggers, the link supervisor and the optional clock watch and publishing
 * together, and routes the port's packets and errors into them. Start-up, settings changes and
 * exit all pass through here, so each step reaches the parts in one fixed order. A publishing feed
 * is always handed to the core, the triggers and the clock watch together through AttachFeed. The
 * destructor removes every hook before the members are destroyed.
 */
#include "MonitorAssembly.h"

#include "Playback.h"
#include "WriteLog.h"

namespace {
constexpr int PublishingNotesMs = 1000;
}

TMonitorAssembly::TMonitorAssembly(const TMonitorAssemblyPorts& ports)
    : FPort(ports.Port), FWaiter(ports.Waiter), FPublishing(ports.Publishing),
      FWebView(ports.WebView), FCore(ports.View, ports.Timers),
      FTriggers(FCore.Settings(), FCore.FreqLongArray(), FCore.VoltLongArray(), ports.View,
                ports.Sound, ports.Timers),
      FLink(FCore, ports.Port, ports.View, ports.Waiter, ports.Timers) {
    // The core hands its readings on to the triggers through this stage. The record writer shares
    // the core's pending writes, which tmrClockTimer retries and WriteWaitingLines flushes.
    FCore.SetTriggerStage(&FTriggers);
    FTriggers.RecordWriter().SetPendingWrites(&FCore.PendingWrites());
    if (ports.ClockQuality) {
        FClockWatch = std::make_unique<TClockWatch>(*ports.ClockQuality, FCore.Settings(),
                                                    ports.View, ports.Timers);
        FCore.SetClockWatch(FClockWatch.get());
    }
    FPort.SetPacketSink([this](const std::string& packet) {
        if (!FClockWatch) {
            FCore.ProcessPacket(packet);
            return;
        }
        // The read time is set before processing so an accepted reading can take it. It is cleared
        // afterwards.
        FClockWatch->PacketRead(FPort.PacketReadUs());
        FCore.ProcessPacket(packet);
        FClockWatch->PacketRead(0); // a rejected packet leaves no read time to a later reading
    });
    FPort.SetErrorSink([this](const std::string& reason) { FLink.PortClosedOnError(reason); });
    if (FPublishing) {
        // This timer exists only with a publishing service, and it dies with the assembly.
        FTmrPublishingNotes =
            ports.Timers.CreateTimer(PublishingNotesMs, [this] { FPublishing->WriteNotes(); });
        FTmrPublishingNotes->SetEnabled(true);
    }
}

TMonitorAssembly::~TMonitorAssembly() {
    // The port outlives the assembly: no packet may reach a core that is gone.
    FPort.SetPacketSink({});
    FPort.SetErrorSink({});
    AttachFeed(nullptr);
    AttachFeed(nullptr, psWeb);
    FCore.SetClockWatch(nullptr);
    FCore.SetTriggerStage(nullptr);
}

void TMonitorAssembly::StartUp() {
    // The core reads the settings first; the log file and port name used below come from them.
    FCore.StartUp();
    FLink.ResetLinkState();
    FLink.ApplyPortSettings();
    if (FPublishing)
        AttachFeed(FPublishing->Start(FCore.Settings().FLogFile));
    if (FWebView)
        AttachFeed(FWebView->Start(FCore.Settings().FLogFile), psWeb);
    if (FClockWatch)
        FClockWatch->Start();
}

void TMonitorAssembly::ApplySettings() {
    FCore.ApplySettings();
    FLink.ApplyPortSettings();
    if (FPublishing) {
        // The old feed is detached from every part before Apply, so no part holds it while the
        // service restarts.
        AttachFeed(nullptr);
        AttachFeed(FPublishing->Apply(FCore.Settings().FLogFile));
    }
    if (FWebView) {
        AttachFeed(nullptr, psWeb);
        AttachFeed(FWebView->Apply(FCore.Settings().FLogFile), psWeb);
    }
}

std::vector<std::string> TMonitorAssembly::CloseForExit() {
    FLink.CloseForExit();
    if (FClockWatch)
        FClockWatch->Stop();
    // Publishing stops before the final writes, so its feeds are detached while the data files get
    // their remaining time.
    StopPublishing();
    return WriteWaitingLines();
}

std::vector<std::string> TMonitorAssembly::WriteWaitingLines() {
    // A port left open ("Offline - no data") must not add readings that can only be lost.
    FPort.SetPacketSink({});
    TPendingWrites& pending = FCore.PendingWrites();
    // True means every waiting line was written, so nothing is reported lost.
    if (pending.WriteBeforeExit(FinalWritesMs,
                                [this](unsigned ms) { FWaiter.WaitWithMessages(ms); }))
        return {};
    const TMonitorSettings& s = FCore.Settings();
    const std::vector<std::string> report = pending.LossReport(s.FDataDirectory, s.FUseUTC);
    for (const std::string& line : report)
        WriteLogLine(s.FLogFile, line);
    return report;
}

void TMonitorAssembly::StopPublishing() {
    if (FWebView) {
        AttachFeed(nullptr, psWeb);
        FWebView->Stop();
    }
    if (!FPublishing)
        return;
    AttachFeed(nullptr);
    FPublishing->Stop();
}

void TMonitorAssembly::AttachFeed(TPublishFeed* feed, TPublishSlot slot) {
    FCore.SetPublishFeed(feed, slot);
    FTriggers.SetPublishFeed(feed, slot);
    if (FClockWatch)
        FClockWatch->SetPublishFeed(feed, slot);
    if (feed)
        feed->ActiveText(FTriggers.ActiveTriggersText());
}

int64_t TMonitorAssembly::PlaybackFile(const std::string& fileName,
                                       std::function<bool()> stopCheck) {
    TPlayback playback(FCore, FWaiter);
    playback.SetStopCheck(std::move(stopCheck));
    playback.PlaybackFile(fileName);
    return playback.PlayedLines();
}

void TMonitorAssembly::RetryClosedLink() {
    // All three must hold: a restart running or a port left open after "Offline - no data" both
    // keep this from calling Go Online.
    if (!FLink.Online() && !FLink.Restarting() && !FPort.IsOpen())
        FLink.mnuControlStartClick();
}
