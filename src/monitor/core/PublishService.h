#pragma once
// A publishing service the program plugs into the monitor (MQTT): it reads its own
// settings, and while they switch it on it hands a feed to the pipeline and the triggers.
// The monitor assembly calls it at start-up, after a settings change, once a second for
// its notes and at a clean end.
#include "PublishFeed.h"

#include <string>

class TPublishService {
public:
    virtual ~TPublishService() = default;
    // Starts when the settings say so; a service already running stays as it is. Returns
    // the feed to hand messages to, or nullptr while publishing is off; the feed lives
    // until the next Apply or Stop. logFile: where its problems are logged.
    virtual TPublishFeed* Start(const std::string& logFile) = 0;
    // The settings file changed: restarts when the service's settings did. Returns as
    // Start; nothing may hold the previous feed while this runs.
    virtual TPublishFeed* Apply(const std::string& logFile) = 0;
    // A clean end: what waits is sent (for a short while at most), then the service says
    // goodbye. Nothing may hold the feed while this runs.
    virtual void Stop() = 0;
    // Writes what the service has to say into the log. Its own threads never write the
    // log, so the monitor calls this once a second on the thread that does.
    virtual void WriteNotes() = 0;
};
