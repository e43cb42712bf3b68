#pragma once
// The web view as the monitor runs it: reads section "Web", and when it is enabled and
// its access rules are met starts a server and takes the monitor's feed. A refusal (an
// address off loopback without a private token file, a port in use) is shown as a warning
// and logged; the monitor runs on without it. The window and the headless runner each
// plug one into their monitor assembly.
#include "ComNames.h"
#include "MonitorPorts.h"
#include "PublishService.h"
#include "WebServer.h"
#include "WebSettings.h"

#include <memory>

class TMonitorAssembly;
class TMqttPublishing;

class TWebPublishing : public TPublishService, public TPublishPort {
public:
    TWebPublishing(TWindowView& view, bool echoToStderr);
    ~TWebPublishing() override;
    TWebPublishing(const TWebPublishing&) = delete;
    TWebPublishing& operator=(const TWebPublishing&) = delete;

    // What the pages show about: set before Start; both must outlive the server.
    void SetMonitor(TMonitorAssembly* monitor, const TMqttPublishing* mqtt);

    TPublishFeed* Start(const std::string& logFile) override;
    // Restarts with the settings as they are now, whether they changed or not: a token
    // file may have changed behind the same name.
    TPublishFeed* Apply(const std::string& logFile) override;
    void Stop() override;
    void WriteNotes() override {}

    void Publish(TPublishMessage&& message) override;

    bool Running() const { return FServer != nullptr; }
    // The last reason the server did not start; empty when it started or is off.
    const std::string& Problem() const { return FProblem; }

private:
    TPublishFeed* StartWith(const TWebSettings& settings);
    TWebStatus Status() const;
    TWebFiles Files() const;
    void Log(const std::string& line) const;

    TWindowView& FView;
    const bool FEchoToStderr;
    TMonitorAssembly* FMonitor = nullptr;
    const TMqttPublishing* FMqtt = nullptr;
    std::string FLogFile;
    TComNames FNames; // as the server started: read once, not per status
    std::string FProblem;
    std::optional<TWebReading> FLast;
    std::string FClockJson; // the clock object of the status, as the clock watch last sent it
    std::unique_ptr<TWebServer> FServer;
    std::unique_ptr<TPublishFeed> FFeed;
};
