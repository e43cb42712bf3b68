#pragma once
// One settings combination's own monitor: the core pipeline and the eight triggers with
// their delay timers, started up from the settings file in use as the monitor starts up,
// then fed recorded readings. It never writes hourly files or the log; each record line
// goes to the record output with the name of the monthly file it belongs in.
#include "EventKind.h"
#include "MonitorCore.h"
#include "ReplayReading.h"
#include "TriggerBank.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TReplayPipeline {
public:
    // fileName: the monthly record file in outDir (named as the monitor names it).
    using TRecordOutput = std::function<void(const std::string& fileName, const std::string& line)>;

    struct TActiveAtEnd {
        int Kind;
        int64_t PickUpMs; // recorded time of the pick-up
    };

    explicit TReplayPipeline(TTimerFactory& timers);
    ~TReplayPipeline();
    TReplayPipeline(const TReplayPipeline&) = delete;
    TReplayPipeline& operator=(const TReplayPipeline&) = delete;

    // Reads the settings file in use (as start-up does); records are always kept, whatever
    // "Recording Off" says; outDir ("" or ending in '/') is where their files are named.
    void StartUp(const std::string& outDir, TRecordOutput output);
    // The settings as read, before the replay's own changes.
    const TMonitorSettings& LoadedSettings() const { return FLoaded; }
    const TMonitorCore& Core() const { return *FCore; }

    // The reading as the recorder's packet: the count that playback makes of its frequency
    // and, with a voltage, the raw value that "Voltage K Factor" turns back into it.
    void Process(const TReplayReading& reading, bool newRun);
    // The packet text Process hands to the pipeline.
    static void ComposePacket(const TReplayReading& reading, const TMonitorSettings& settings,
                              std::string& packet);

    const TEventCounts& EventCounts() const { return FEvents; }
    // Events per day of pick-up ("yyyy-mm-dd").
    const std::map<std::string, TEventCounts>& EventsPerDay() const { return FPerDay; }
    // Triggers still picked up now, in kind order.
    std::vector<TActiveAtEnd> ActiveTriggers() const;
    // Readings the pipeline itself refused as bad.
    int64_t Discards() const { return FCore->DataDiscards(); }

private:
    void OnRecord(const std::string& ending, const std::string& line);
    void TrackPickUps(int64_t timeMs);

    TNullMonitorView FView;
    class TSilence : public TSoundPlayer {
        void Play(const std::string&) override {}
    } FSound;
    std::unique_ptr<TMonitorCore> FCore;
    std::unique_ptr<TTriggerBank> FBank;
    TMonitorSettings FLoaded;
    TRecordOutput FOutput;
    std::string FPacket;
    TEventCounts FEvents{};
    std::map<std::string, TEventCounts> FPerDay;
    std::array<int64_t, EventKindCount> FPickUpMs{}; // -1: not picked up
};
