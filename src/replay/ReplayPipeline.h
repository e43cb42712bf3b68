#pragma once
// One settings combination's own monitor: the monitor assembly (pipeline, the eight
// triggers with their delay timers, the link supervision of a recorder that is never
// there), started up from the settings file in use as the monitor starts up, then fed
// recorded readings. It never writes hourly files or the log; each record line goes to the
// record output with the name of the monthly file it belongs in.
#include "EventKind.h"
#include "MonitorAssembly.h"
#include "ReplayReading.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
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
    const TMonitorCore& Core() const { return FAssembly->Core(); }

    // The reading as the recorder's packet: the count that playback makes of its frequency
    // and, with a voltage, the raw value that "Voltage K Factor" turns back into it.
    void Process(const TReplayReading& reading, bool newRun);
    // The packet text that stands for the reading.
    static void ComposePacket(const TReplayReading& reading, const TMonitorSettings& settings,
                              std::string& packet);
    // What the pipeline parses that text to, worked out without the text: Process hands
    // the pipeline this, since writing and parsing the text took a tenth of a sweep.
    static TParsedPacket ParsedPacket(const TReplayReading& reading,
                                      const TMonitorSettings& settings);

    const TEventCounts& EventCounts() const { return FEvents; }
    // Events per day of pick-up ("yyyy-mm-dd").
    const std::map<std::string, TEventCounts>& EventsPerDay() const { return FPerDay; }
    // Triggers still picked up now, in kind order.
    std::vector<TActiveAtEnd> ActiveTriggers() const;
    // Readings the pipeline itself refused as bad.
    int64_t Discards() const { return FAssembly->Core().DataDiscards(); }

private:
    void OnRecord(const std::string& ending, const std::string& line);
    void TrackPickUps(int64_t timeMs);

    // The ports of a monitor that shows, sounds and waits for nothing and has no recorder.
    class TSilence : public TSoundPlayer {
        void Play(const std::string&) override {}
    };
    class TNoRecorder : public TSerialPort {
        void SetPortName(const std::string&) override {}
        bool Open() override { return false; }
        void Close() override {}
        bool IsOpen() const override { return false; }
        void ClearBuffers() override {}
    };
    class TNoWait : public TWaiter {
        void WaitWithMessages(unsigned) override {}
    };

    TNullMonitorView FView;
    TSilence FSound;
    TNoRecorder FPort;
    TNoWait FWaiter;
    std::unique_ptr<TMonitorAssembly> FAssembly;
    TMonitorSettings FLoaded;
    TRecordOutput FOutput;
    std::optional<std::string> FRecordNameSuffix; // read at the first record
    std::string FPacket;
    TEventCounts FEvents{};
    std::map<std::string, TEventCounts> FPerDay;
    std::array<int64_t, EventKindCount> FPickUpMs{}; // -1: not picked up
};
