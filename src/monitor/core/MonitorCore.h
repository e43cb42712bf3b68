#pragma once
// The monitor's acquisition state and the per-packet pipeline: settings, the median
// window, the three histories, the counters and the hourly recording. The window and the
// headless runner own one TMonitorCore; the link supervision and the triggers reach it
// through the accessors below. No Qt: everything outside goes through MonitorPorts.h.
#include "DateTime.h"
#include "History.h"
#include "HourlyOccurrences.h"
#include "HourlyRecorder.h"
#include "MonitorPorts.h"
#include "MonitorSettings.h"
#include "PacketParser.h"
#include "PendingWrites.h"
#include "PublishFeed.h"
#include "ShellSettings.h"
#include "TriggerStage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TClockWatch;

// The 20 most recent accepted raw frequencies; element 0 holds the newest (slot 1).
using TFreqReadingArray = std::array<float, 20>;

class TMonitorCore {
public:
    static constexpr int OnlineTimerMs = 20000;   // no-data timer tmrOnline
    static constexpr int WatchDogTimerMs = 15000; // watchdog tmrWatchDog

    // Creates tmrOnline and tmrWatchDog through the factory, both disabled. The histories
    // start sized from the default settings, so readers never meet an empty history.
    TMonitorCore(TMonitorView& view, TTimerFactory& timers);
    ~TMonitorCore();
    TMonitorCore(const TMonitorCore&) = delete;
    TMonitorCore& operator=(const TMonitorCore&) = delete;

    // --- wiring -------------------------------------------------------------------
    // The triggers; with none, D and R are 0 and no trigger runs. Not owned.
    void SetTriggerStage(TTriggerStage* stage) { FTriggerStage = stage; }
    TTriggerStage* TriggerStage() const { return FTriggerStage; }
    TMonitorView& View() const { return FView; }
    // Where accepted readings are handed over for publishing, one feed per service; none
    // by default. Not owned.
    void SetPublishFeed(TPublishFeed* feed, TPublishSlot slot = psBroker) {
        FPublishFeeds[slot] = feed;
    }
    // Told when each reading has been stamped (clock steps, the link's delay); none by
    // default. Not owned.
    void SetClockWatch(TClockWatch* watch) { FClockWatch = watch; }

    TTimer& OnlineTimer() { return *FOnlineTimer; }
    TTimer& WatchDogTimer() { return *FWatchDogTimer; }
    // What runs when the timers run out (installed by the link supervision).
    void SetOnlineTimerHandler(std::function<void()> handler) {
        FOnOnlineTimer = std::move(handler);
    }
    void SetWatchDogHandler(std::function<void()> handler) { FOnWatchDog = std::move(handler); }

    // --- settings -----------------------------------------------------------------
    // Reads every key of the settings file (steps 1..23, in order), pushes caption,
    // chart axes, trigger delays and window bounds to the view and the trigger stage,
    // and sizes the histories.
    void LoadSettings();
    // History length from the display window and the sampling rate (10..36000, halves to
    // even); resizing keeps the newest entries.
    void SizeHistoryBuffers();
    // After the settings dialog has written its keys: reload, reseed the histories with
    // the last known reading, and wait for a voltage again when none was known.
    void ApplySettings();

    const TMonitorSettings& Settings() const { return FSettings; }
    // Direct access for tests, benchmarks and tools that set fields without a settings
    // file; call SizeHistoryBuffers() after changing the display window or cycles.
    TMonitorSettings& EditSettings() { return FSettings; }
    // "Com port" exactly as stored ("COM1" by default); see SerialDeviceName() for the
    // device path to open.
    const std::string& PortName() const { return FPortName; }
    // The axes as the last LoadSettings configured them.
    const TChartAxisSettings& ChartAxes() const { return FChartAxes; }
    // Close handler: writes "Top", "Left", "Width", "Height" of section "Window" when
    // "Remember Window Position" is exactly "1". Throws EIniWriteError when the settings
    // file cannot be written.
    void StoreWindowBounds(const TWindowBounds& bounds);
    // "Go online at Startup" of section "General" is exactly "1".
    static bool GoOnlineAtStartup();

    // --- run ----------------------------------------------------------------------
    // The core part of the window's start-up: load settings, seed with the base
    // frequency and no voltage, zero the counters and the last known voltage, stop the
    // no-data timer, set the status panels and clear the trigger states.
    void StartUp();
    // Once the window is on screen: sample times step back one sample period per entry
    // from now, and without a known voltage the voltage history sits midway between the
    // voltage thresholds (when "Show Voltage" is on); then the chart is redrawn.
    void FillInitialTimeLine();
    // A run starts (going online, playback): the next reading seeds the histories and the
    // next reading with a voltage seeds the voltage history.
    void BeginRun();
    // Going online: FTotalPackets and FDataDiscards to 0.
    void ResetCounters();

    // One packet (text between NUL and CR): parse, reject or accept, median, histories,
    // triggers, roll-over, read-outs, chart, watchdog, hourly line, no-data timer.
    void ProcessPacket(const std::string& Str);
    // The same for a packet already parsed; text is the packet as received, for the log
    // when it is refused.
    void ProcessParsedPacket(const TParsedPacket& packet, std::string_view text);
    // Median of the N newest readings (N kept within 1..20); fills the debug text when the
    // debug window is visible.
    float CalcMedian(const TFreqReadingArray& readings, int N);
    // The first N readings sorted into sorted[0..N-1]; false, with sorted untouched, when
    // one of them is NaN.
    static bool SortByRank(const TFreqReadingArray& readings, int N, TFreqReadingArray& sorted);
    // Every history entry takes Freq, every sample time 0, every voltage entry Volt when
    // Volt > 0; the median window takes Freq.
    void SeedHistory(float Freq, float Volt);
    // Runs the pipeline without appending to the hourly files, whatever "Recording Off"
    // says (a replay reads those files and must never write them).
    void SetHourlyFilesOff(bool off) { FHourlyFilesOff = off; }
    // The hourly file for the current time (reads the "Comnames" keys on every call).
    std::string GetHourlyFileName() const;

    // --- state (read) -------------------------------------------------------------
    const THistory<float>& FreqLongArray() const { return FFreqLongArray; }
    const THistory<float>& VoltLongArray() const { return FVoltLongArray; }
    const THistory<TDateTime>& SampleTimeArray() const { return FSampleTimeArray; }
    int32_t BufferSize() const { return FBufferSize; }
    const TFreqReadingArray& FreqReadingArray() const { return FFreqReadingArray; }
    bool FirstReading() const { return FFirstReading; }
    bool VoltFirstReading() const { return FVoltFirstReading; }
    float LastKnownVolt() const { return FLastKnownVolt; }
    float LastKnownFreq() const { return FLastKnownFreq; }
    int64_t TotalPackets() const { return FTotalPackets; }
    int32_t DataDiscards() const { return FDataDiscards; }
    int32_t PlotCount() const { return FPlotCount; }
    const std::string& CurrentFilename() const { return FRecorder.CurrentFilename(); }
    // Lines of the data files that wait in memory (hourly readings, trigger records); the
    // link supervision's clock tick retries them once a second.
    TPendingWrites& PendingWrites() { return FPendingWrites; }
    // One hour of readings at the current rate: the most lines kept while writes fail.
    std::size_t PendingWritesCapacity() const;
    const std::string& PrevHour() const { return FRecorder.PrevHour(); }

private:
    void RejectPacket(const std::string& logText);
    void ShowReadouts(float median, float v, const TTriggerOutputs& out);

    TMonitorView& FView;
    TTriggerStage* FTriggerStage = nullptr;
    std::array<TPublishFeed*, PublishSlotCount> FPublishFeeds{};
    TClockWatch* FClockWatch = nullptr;
    std::unique_ptr<TTimer> FOnlineTimer;
    std::unique_ptr<TTimer> FWatchDogTimer;
    std::function<void()> FOnOnlineTimer;
    std::function<void()> FOnWatchDog;

    TMonitorSettings FSettings;
    std::string FPortName = TShellSettings().FComPort;
    TChartAxisSettings FChartAxes;

    TFreqReadingArray FFreqReadingArray{};
    THistory<float> FFreqLongArray;
    THistory<float> FVoltLongArray;
    THistory<TDateTime> FSampleTimeArray;
    int32_t FBufferSize = 0;
    bool FFirstReading = true;
    bool FVoltFirstReading = true;
    float FLastKnownVolt = 0;
    float FLastKnownFreq = 0;
    int64_t FTotalPackets = 0;
    int32_t FDataDiscards = 0;
    int32_t FPlotCount = 0;
    bool FHourlyFilesOff = false;
    THourlyRecorder FRecorder;
    TPendingWrites FPendingWrites;
    THourlyOccurrences FOccurrences{FPendingWrites};
};
