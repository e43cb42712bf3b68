#pragma once
// Waits on the GUI thread while events go on being handled: timers, input, paints and the
// serial port's data all run during the wait. The wait sleeps in the event loop instead
// of spinning on the tick count, so it costs no processor time.
#include "MonitorPorts.h"

class TQtWaiter : public TWaiter {
public:
    static constexpr int StopCheckMs = 100;

    // Returns after at least the given time (or at once when the application is quitting
    // or a stop is requested).
    void WaitWithMessages(unsigned milliseconds) override;
    void ProcessMessages() override;
};
