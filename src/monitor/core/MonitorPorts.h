#pragma once
// What the monitor core needs from the outside world. The Qt window and the headless
// runner implement these; core tests use fakes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A timer with the semantics the triggers and the link supervision rely on:
// while enabled it fires every Interval ms; enabling an enabled timer changes nothing;
// giving an enabled timer a different interval restarts its period; an interval of 0
// (or less) never fires. Firing happens only between two packets.
class TTimer {
public:
    virtual ~TTimer() = default;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual int Interval() const = 0;
    virtual void SetInterval(int ms) = 0;
};

class TTimerFactory {
public:
    virtual ~TTimerFactory() = default;
    virtual std::unique_ptr<TTimer> CreateTimer(int intervalMs, std::function<void()> onTimer) = 0;
};

// Asynchronous playback of a WAV file; silent when the file is missing or no device exists.
class TSoundPlayer {
public:
    virtual ~TSoundPlayer() = default;
    virtual void Play(const std::string& fileName) = 0;
};

// Read-outs of the main window whose text and colour the core sets.
enum class TReadout { Freq, DeltaOut, VTROCOut, Volts, Uptime, BadPct };

// Status-bar panels by index.
enum TStatusPanel : int {
    spClock = 0,
    spLink = 1,
    spTriggers = 2,
    spBadPackets = 3,
    spFrequency = 4
};

struct TChartAxisSettings {
    bool ShowVoltage = true;    // right axis visible and automatic
    bool FreqAutoScale = false; // left axis automatic
    double FreqMin = 59.93;     // fixed left axis range when not automatic
    double FreqMax = 60.07;
};

// Section "Window"; read by the key table, which holds the defaults.
struct TWindowBounds {
    int Top{}, Left{}, Width{}, Height{};
};

// The read-outs, status panels and event grid: what the pipeline and the triggers show
// for every reading and every event.
class TReadoutView {
public:
    virtual ~TReadoutView() = default;
    virtual void SetStatusPanel(int panel, const std::string& text) = 0;
    virtual void SetReadoutText(TReadout readout, const std::string& text) = 0;
    // Red while a trigger is active, the normal button face otherwise.
    virtual void SetReadoutAlarm(TReadout readout, bool alarm) = 0;
    // One recorded event: Date, Start, Stop, Delta f, Slope, Type.
    virtual void AddTriggerRow(const std::string (&fields)[6]) = 0;
    // False when nothing shows the read-outs, so the pipeline need not compose their texts.
    virtual bool ShowsReadouts() const { return true; }
};

// The window as a whole: what loading the settings sets up (caption, chart axes, bounds),
// warnings, the chart, the online menu item and the debug window.
class TWindowView {
public:
    virtual ~TWindowView() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    // Modal warning with one OK button in the window; stderr when headless.
    virtual void ShowWarning(const std::string& message) = 0;
    virtual void ConfigureChart(const TChartAxisSettings& axes) = 0;
    virtual void SetWindowBounds(const TWindowBounds& bounds) = 0;
    virtual void RedrawChart() = 0;
    virtual void SetOnlineMenuCaption(const std::string& caption) = 0;
    virtual bool IsDebugVisible() const = 0;
    virtual void SetDebugText(const std::string& text) = 0;
    // A failure of the data files or its end, as the log has it: headless, stderr has it
    // too, so the journal keeps it even when the data folder is gone.
    virtual void ShowWriteProblem(const std::string& message) { (void)message; }
    // How many lines wait in memory for their files, and how many were dropped.
    virtual void ShowPendingWrites(std::size_t waiting, int64_t dropped) {
        (void)waiting;
        (void)dropped;
    }
    // The clock's quality as the status bar shows it ("Clock ±3 ms"); alarm: in the alarm
    // colour (not synchronised).
    virtual void ShowClockQuality(const std::string& text, bool alarm) {
        (void)text;
        (void)alarm;
    }
};

// Everything the main window shows; the core and the link supervision use both halves.
class TMonitorView : public TReadoutView, public TWindowView {};

// A view that shows nothing: the headless runner and benchmarks use it.
class TNullMonitorView : public TMonitorView {
public:
    void SetCaption(const std::string&) override {}
    void ShowWarning(const std::string&) override {}
    void SetStatusPanel(int, const std::string&) override {}
    void SetReadoutText(TReadout, const std::string&) override {}
    void SetReadoutAlarm(TReadout, bool) override {}
    void AddTriggerRow(const std::string (&)[6]) override {}
    bool ShowsReadouts() const override { return false; }
    bool IsDebugVisible() const override { return false; }
    void SetDebugText(const std::string&) override {}
    void RedrawChart() override {}
    void ConfigureChart(const TChartAxisSettings&) override {}
    void SetWindowBounds(const TWindowBounds&) override {}
    void SetOnlineMenuCaption(const std::string&) override {}
};

// The recorder's serial port as the link supervision sees it. Whole packets (the text
// between NUL and CR) go to the packet sink, in arrival order.
class TSerialPort {
public:
    virtual ~TSerialPort() = default;
    void SetPacketSink(std::function<void(const std::string&)> sink) {
        FPacketSink = std::move(sink);
    }
    // Told why, each time the port closes itself on an error (the device went away).
    void SetErrorSink(std::function<void(const std::string& reason)> sink) {
        FErrorSink = std::move(sink);
    }
    virtual void SetPortName(const std::string& name) = 0;
    // Opens with 9600 8N1, no flow control; false when the port cannot be opened.
    // Opening an open port does nothing and succeeds.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Discards what is buffered in both directions and reads away pending input.
    virtual void ClearBuffers() = 0;
    // The port's own account of why the last Open failed or why it closed on an error.
    virtual std::string LastError() const { return {}; }
    // What opening found worth a line in the log (the USB adapter's latency timer), each
    // note once until it changes; empty by default.
    virtual std::vector<std::string> TakeOpenNotes() { return {}; }
    // When the bytes that completed the packet being delivered were read (the clock's
    // monotonic microseconds); 0 when the port does not tell.
    int64_t PacketReadUs() const { return FPacketReadUs; }

protected:
    void SetPacketReadUs(int64_t monotonicUs) { FPacketReadUs = monotonicUs; }
    void DeliverPacket(const std::string& packet) {
        if (FPacketSink)
            FPacketSink(packet);
    }
    void DeliverClosedOnError(const std::string& reason) {
        if (FErrorSink)
            FErrorSink(reason);
    }

private:
    std::function<void(const std::string&)> FPacketSink;
    std::function<void(const std::string&)> FErrorSink;
    int64_t FPacketReadUs = 0;
};

// Waits while the program stays responsive (processes events in the window, advances
// the clock in simulated runs).
class TWaiter {
public:
    virtual ~TWaiter() = default;
    virtual void WaitWithMessages(unsigned milliseconds) = 0;
    // Lets pending events run once without waiting (timers due, input, paints).
    virtual void ProcessMessages() {}
    // Asked often during a wait; true ends the wait early (SIGTERM in a headless run).
    void SetStopCheck(std::function<bool()> shouldStop) { FShouldStop = std::move(shouldStop); }

protected:
    bool StopRequested() const { return FShouldStop && FShouldStop(); }

private:
    std::function<bool()> FShouldStop;
};
