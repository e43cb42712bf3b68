#include "HubRunner.h"

#include "FlushSchedule.h"

#include <chrono>

THubTimeMs HubNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

THubMqttLoop::THooks THubRunner::Hooks(THubLogic& logic,
                                       std::function<void(const std::string&)> note,
                                       std::function<void()> connected) {
    THubMqttLoop::THooks hooks;
    hooks.Received = [&logic](const std::string& topic, std::string_view payload) {
        logic.Received(topic, payload, HubNowMs());
    };
    hooks.Connected = [&logic, connected = std::move(connected)] {
        logic.BrokerConnected(HubNowMs());
        if (connected)
            connected();
    };
    hooks.Lost = [&logic] { logic.BrokerLost(HubNowMs()); };
    hooks.Note = std::move(note);
    return hooks;
}

void THubRunner::Run(const std::function<bool()>& stop) {
    TFlushSchedule flush(HubNowMs());
    while (!stop()) {
        const THubTimeMs now = HubNowMs();
        FMqtt.Turn(static_cast<int>(flush.WaitMs(now)));
        const THubTimeMs after = HubNowMs();
        FLogic.Tick(after);
        if (flush.Due(after, FLogic.Pending())) {
            FLogic.Flush(after);
            flush.Flushed(HubNowMs());
        }
    }
    FLogic.Flush(HubNowMs());
    FMqtt.Close(StatusTopic, FLogic.StatusJson(false));
}
