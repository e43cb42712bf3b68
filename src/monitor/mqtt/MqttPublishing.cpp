/*
 * Keeps at most one publisher and its feed for this run of the monitor, with the settings last
 * read. Start reuses a running publisher. Apply starts over when the settings or the password file
 * changed. Stop ends the publisher and writes its last notes. The run id and FSeq live here, so a
 * restart carries them on.
 */
#include "MqttPublishing.h"

#include "Clock.h"
#include "HomeAssistantDiscovery.h"
#include "MqttPasswordFile.h"
#include "RunId.h"
#include "WriteLog.h"

#include <iostream>

TMqttPublishing::TMqttPublishing(TWindowView& view, bool echoToStderr)
    : FView(view), FEchoToStderr(echoToStderr), FRun(NewRunId()) {}

TMqttPublishing::~TMqttPublishing() {
    Stop();
}

TPublishFeed* TMqttPublishing::Start(const std::string& logFile) {
    FLogFile = logFile;
    if (FPublisher)
        return FFeed.get();
    return StartWith(ReadMqttSettings());
}

TPublishFeed* TMqttPublishing::Apply(const std::string& logFile) {
    FLogFile = logFile;
    const TMqttSettings settings = ReadMqttSettings();
    // The same settings and an unchanged password keep the same publisher and the same feed
    // pointer.
    if (FPublisher && settings == FSettings && !FPublisher->PasswordFileChanged())
        return FFeed.get();
    // Sensors no longer announced under this name would stay in Home Assistant for good.
    const bool stillAnnounced = settings.Enabled && settings.HomeAssistantDiscovery &&
                                DiscoveryObjectId(settings) == DiscoveryObjectId(FSettings);
    // Withdrawal is asked for when discovery was on and the new settings turn it or publishing
    // off, or announce under another object id.
    if (FPublisher && FSettings.HomeAssistantDiscovery && !stillAnnounced)
        FPublisher->WithdrawDiscoveryAtStop();
    // Changed, or refused before: a fixed or rotated password file is taken up here too.
    Stop();
    return StartWith(settings);
}

TPublishFeed* TMqttPublishing::StartWith(const TMqttSettings& settings) {
    FSettings = settings;
    if (!settings.Enabled)
        return nullptr;
    try {
        // Built in a local: when Start throws, FPublisher is left as it was, empty after Stop, and
        // no feed is made.
        auto publisher = std::make_unique<TMqttPublisher>(settings, FRun);
        publisher->Start();
        FPublisher = std::move(publisher);
    } catch (const EMqttSetupError& e) {
        WriteLogLine(FLogFile, e.what());
        FView.ShowWarning(e.what());
        return nullptr;
    }
    // The feed gets &FSeq, so the count of published readings continues across restarts.
    FFeed = std::make_unique<TPublishFeed>(*FPublisher, settings.ReadingsEvery, &FSeq);
    return FFeed.get();
}

void TMqttPublishing::Stop() {
    if (!FPublisher)
        return;
    FPublisher->Stop();
    // Written before the reset, so the notes from the goodbye and the final loss reports reach the
    // log.
    WriteNotes();
    FPublisher.reset();
    FFeed.reset();
}

void TMqttPublishing::WriteNotes() {
    if (!FPublisher)
        return;
    // Uses the monitor's Clock, which may be simulated, as the "now" for the batch's slot end.
    FPublisher->FlushDueBatch(DateTimeToUnixMs(Clock().NowUTC()));
    for (const std::string& note : FPublisher->TakeNotes()) {
        WriteLogLine(FLogFile, note);
        if (FEchoToStderr)
            std::cerr << "ondrix: " << note << std::endl;
    }
}
