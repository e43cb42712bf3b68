/*
 * Runs the web view as a publish service. Start or Apply reads the web settings and, through
 * StartWith, builds a server whose status, file and log callbacks call back into this object; the
 * server is kept, and a feed made, only when it listens. Publish passes readings, events and
 * active-trigger text on to the server and keeps the last reading and the clock JSON, which Status
 * reads along with the monitor, MQTT and naming settings.
 */
#include "WebPublishing.h"

#include "Clock.h"
#include "ComNames.h"
#include "FeedMessages.h"
#include "JsonText.h"
#include "MonitorAssembly.h"
#include "MqttPublisher.h"
#include "MqttPublishing.h"
#include "WebAccess.h"
#include "WriteLog.h"

#include <iostream>

TWebPublishing::TWebPublishing(TWindowView& view, bool echoToStderr)
    : FView(view), FEchoToStderr(echoToStderr) {}

TWebPublishing::~TWebPublishing() {
    Stop();
}

void TWebPublishing::SetMonitor(TMonitorAssembly* monitor, const TMqttPublishing* mqtt) {
    FMonitor = monitor;
    FMqtt = mqtt;
}

TPublishFeed* TWebPublishing::Start(const std::string& logFile) {
    FLogFile = logFile;
    // Already running: the same feed is returned and the settings are not read again; Apply is the
    // path that restarts.
    if (FServer)
        return FFeed.get();
    return StartWith(ReadWebSettings());
}

TPublishFeed* TWebPublishing::Apply(const std::string& logFile) {
    FLogFile = logFile;
    // The old feed and server are gone before the new one is built, so a failed start leaves
    // nothing running.
    Stop();
    return StartWith(ReadWebSettings());
}

TPublishFeed* TWebPublishing::StartWith(const TWebSettings& settings) {
    // Cleared on each try, so Problem() is empty when the web view is off or has started.
    FProblem.clear();
    if (!settings.Enabled)
        return nullptr;
    FNames = TComNames::ReadSettingsFile();
    const TWebAccess access = ResolveWebAccess(settings);
    auto server = std::make_unique<TWebServer>(
        settings, access.Token, [this] { return Status(); }, [this] { return Files(); },
        [this](const std::string& line) { Log(line); });
    // With an access problem the server is never asked to listen; either way FProblem holds the
    // reason.
    if (access.Problem.empty())
        server->Listen(FProblem);
    else
        FProblem = access.Problem;
    if (!FProblem.empty()) {
        Log(FProblem);
        FView.ShowWarning(FProblem);
        // The unstarted server is destroyed on return, so FServer stays empty, Running() is false
        // and Publish ignores messages.
        return nullptr;
    }
    Log("Web view listening on " + settings.ListenAddress + " port " +
        std::to_string(settings.Port) + (access.Token.empty() ? "" : " (token required)"));
    FServer = std::move(server);
    // The callbacks capture this; the destructor's Stop resets the server, so it does not outlive
    // the object.
    FFeed = std::make_unique<TPublishFeed>(*this, 1);
    return FFeed.get();
}

void TWebPublishing::Stop() {
    // The feed goes before the server it feeds.
    FFeed.reset();
    FServer.reset();
}

void TWebPublishing::Publish(TPublishMessage&& message) {
    if (!FServer)
        return;
    switch (message.Kind) {
    case TPublishKind::Reading:
        FLast = ReadingFromPayload(message.Payload, message.Time);
        FServer->Reading(message.Payload);
        break;
    case TPublishKind::Event:
        FServer->Event(message.Payload);
        break;
    case TPublishKind::Active:
        FServer->ActiveText(message.Payload);
        break;
    case TPublishKind::Status:
        // Only stored: it reaches the pages through Status() when the server asks for it.
        FClockJson = message.Payload;
        break;
    }
}

TWebStatus TWebPublishing::Status() const {
    TWebStatus s;
    s.NowUtc = Clock().NowUTC();
    s.Last = FLast;
    if (!FClockJson.empty())
        s.ExtraJson["clock"] = FClockJson;
    if (FMonitor) {
        const TMonitorCore& core = FMonitor->Core();
        const TMonitorSettings& m = core.Settings();
        s.Online = FMonitor->Link().Online();
        // The link keeps its start in the files' time (local or UTC): the uptime is the same.
        if (s.Online)
            s.OnlineSinceUtc =
                s.NowUtc - (CurrentTime(m.FUseUTC) - FMonitor->Link().OnlineStartTime());
        s.SamplePeriodSeconds = m.SamplePeriodSeconds();
        s.BadPackets = core.DataDiscards();
        TPendingWrites& pending = FMonitor->Core().PendingWrites();
        s.PendingWrites = static_cast<int64_t>(pending.Waiting());
        s.DroppedWrites = pending.Dropped();
        const TTriggerBank& triggers = FMonitor->Triggers();
        s.ActiveTriggers = triggers.ActiveTriggersText();
        s.FreqAlarm = triggers.ReadoutAlarm(TReadout::Freq);
        s.DeltaAlarm = triggers.ReadoutAlarm(TReadout::DeltaOut);
        s.VtRocAlarm = triggers.ReadoutAlarm(TReadout::VTROCOut);
        s.VoltsAlarm = triggers.ReadoutAlarm(TReadout::Volts);
        s.UseUTC = m.FUseUTC;
        s.BaseFreq = m.FBaseFreq;
        s.OverFreq = DecimalOf(m.FOverThreshold);
        s.UnderFreq = DecimalOf(m.FUnderThreshold);
        s.OverVolt = DecimalOf(m.FVoltOverThreshold);
        s.UnderVolt = DecimalOf(m.FVoltUnderThreshold);
        s.ShowVoltage = m.FShowVoltage;
        s.DisplayWindowSeconds = m.FDisplayWindowSeconds;
    }
    // The publisher may be absent, and then both MQTT figures keep their default values.
    if (FMqtt && FMqtt->Publisher()) {
        s.MqttQueueDepth = static_cast<int64_t>(FMqtt->Publisher()->QueueDepth());
        s.MqttDropped = static_cast<int64_t>(FMqtt->Publisher()->DroppedReadings() +
                                             FMqtt->Publisher()->DroppedEvents());
    }
    s.DeviceName = FNames.DeviceName;
    s.Location = FNames.Location;
    s.Company = FNames.Company;
    return s;
}

TWebFiles TWebPublishing::Files() const {
    TWebFiles f;
    if (FMonitor)
        f.DataDirectory = FMonitor->Core().Settings().FDataDirectory;
    f.RecordSuffix = FNames.RecordNameSuffix();
    return f;
}

void TWebPublishing::Log(const std::string& line) const {
    WriteLogLine(FLogFile, line);
    if (FEchoToStderr)
        std::cerr << "ondrix: " << line << std::endl;
}
