#pragma once
// The hub's loop: reads the broker, hands every message to the logic, runs its timers and
// the database flush, and ends cleanly on SIGTERM/SIGINT after a last flush, leaving the
// retained status "offline" behind.
#include "HubLogic.h"
#include "HubMqttLoop.h"

#include <functional>

class THubRunner : public THubOutbox {
public:
    // The status topic that the broker keeps for the hub (also its will).
    static constexpr const char* StatusTopic = "ondrix/hub/status";

    THubRunner(THubMqttLoop& mqtt, THubLogic& logic) : FMqtt(mqtt), FLogic(logic) {}

    // Runs until stop() says so; returns when the last flush and the goodbye are done.
    void Run(const std::function<bool()>& stop);

    bool Publish(const std::string& topic, std::string_view payload, int qos,
                 bool retain) override {
        return FMqtt.Publish(topic, payload, qos, retain);
    }

    // The hooks the broker loop is built with, bound to the logic.
    static THubMqttLoop::THooks Hooks(THubLogic& logic,
                                      std::function<void(const std::string&)> note,
                                      std::function<void()> connected);

private:
    THubMqttLoop& FMqtt;
    THubLogic& FLogic;
};

// Milliseconds since 1970 UTC now.
THubTimeMs HubNowMs();
