/*
 * Ties a TMqttPublisher to the monitor. StartWith reads the password, builds and starts the
 * publisher, then attaches a TPublishFeed to the core and triggers. Stop detaches that feed before
 * stopping, and writes the final notes before the publisher goes.
 */
#include "MqttPublishing.h"

#include "MonitorCore.h"
#include "MqttPasswordFile.h"
#include "TriggerBank.h"
#include "WriteLog.h"

#include <iostream>

TMqttPublishing::TMqttPublishing(TMonitorCore& core, TTriggerBank& triggers, bool echoToStderr)
    : FCore(core), FTriggers(triggers), FEchoToStderr(echoToStderr) {}

TMqttPublishing::~TMqttPublishing() {
    Stop();
}

void TMqttPublishing::Start() {
    StartWith(ReadMqttSettings());
}

void TMqttPublishing::Apply() {
    const TMqttSettings settings = ReadMqttSettings();
    // Unchanged settings keep the running publisher; any change restarts it, including switching
    // it off.
    if (settings == FSettings)
        return;
    Stop();
    StartWith(settings);
}

void TMqttPublishing::StartWith(const TMqttSettings& settings) {
    // Stored even when disabled or failing, so Apply compares against the latest settings.
    FSettings = settings;
    if (!settings.Enabled || FPublisher)
        return;
    try {
        const std::string password =
            settings.PasswordFile.empty() ? std::string() : ReadMqttPassword(settings.PasswordFile);
        auto publisher = std::make_unique<TMqttPublisher>(settings, password);
        publisher->Start();
        // Set only after Start succeeded; a setup error leaves publishing off, logged and shown.
        FPublisher = std::move(publisher);
    } catch (const EMqttSetupError& e) {
        WriteLogLine(FCore.Settings().FLogFile, e.what());
        FCore.View().ShowWarning(e.what());
        return;
    }
    FFeed = std::make_unique<TPublishFeed>(*FPublisher, settings.ReadingsEvery);
    FFeed->ActiveText(FTriggers.ActiveTriggersText());
    FCore.SetPublishFeed(FFeed.get());
    FTriggers.SetPublishFeed(FFeed.get());
}

void TMqttPublishing::Stop() {
    if (!FPublisher)
        return;
    FCore.SetPublishFeed(nullptr);
    FTriggers.SetPublishFeed(nullptr);
    FPublisher->Stop();
    WriteNotes();
    FPublisher.reset();
    FFeed.reset();
}

void TMqttPublishing::WriteNotes() {
    if (!FPublisher)
        return;
    for (const std::string& note : FPublisher->TakeNotes()) {
        WriteLogLine(FCore.Settings().FLogFile, note);
        if (FEchoToStderr)
            std::cerr << "ondrix: " << note << std::endl;
    }
}
