#include "MonitorCore.h"

#include "Clock.h"
#include "ClockWatch.h"
#include "EscapeForLog.h"
#include "FormatSettings.h"
#include "IniFunctions.h"
#include "MedianDebugText.h"
#include "NumberFormat.h"
#include "PacketParser.h"
#include "SettingsKeys.h"
#include "SettingsLoader.h"
#include "WriteLog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

TShellSettings ShellSettingsNow() {
    TShellSettings shell;
    ReadSettingsKeys(LoadIniFile(GetIniFileName()), shell);
    return shell;
}

} // namespace

TMonitorCore::TMonitorCore(TMonitorView& view, TTimerFactory& timers)
    : FView(view), FPendingWrites(
                       [this](const std::string& message) {
                           WriteLogLine(FSettings.FLogFile, message);
                           FView.ShowWriteProblem(message);
                       },
                       [this](std::size_t waiting, int64_t dropped) {
                           FView.ShowPendingWrites(waiting, dropped);
                       }) {
    FOnlineTimer = timers.CreateTimer(OnlineTimerMs, [this] {
        if (FOnOnlineTimer)
            FOnOnlineTimer();
    });
    FOnlineTimer->SetEnabled(false);
    FWatchDogTimer = timers.CreateTimer(WatchDogTimerMs, [this] {
        if (FOnWatchDog)
            FOnWatchDog();
    });
    FWatchDogTimer->SetEnabled(false);
    SizeHistoryBuffers();
}

TMonitorCore::~TMonitorCore() = default;

// --- settings ------------------------------------------------------------------------

void TMonitorCore::LoadSettings() {
    TSettingsLoader(FSettings, FView).Load(FTriggerStage, FPortName, FChartAxes);
    SizeHistoryBuffers(); // step 23
    FPendingWrites.SetCapacity(PendingWritesCapacity());
}

std::size_t TMonitorCore::PendingWritesCapacity() const {
    const double readingsPerHour = 3600.0 / FSettings.SamplePeriodSeconds();
    return static_cast<std::size_t>(std::max(1.0, std::floor(readingsPerHour)));
}

void TMonitorCore::SizeHistoryBuffers() {
    FSettings.FIntCyclesPerSample =
        TMonitorSettings::UsableCyclesPerSample(FSettings.FIntCyclesPerSample);
    const float samplesPerSecond = static_cast<float>(60.0 / FSettings.FIntCyclesPerSample);
    // nearbyint rounds halves to the even neighbour in the default rounding mode; the
    // limits are applied before the conversion so no setting can overflow it.
    const double size = std::nearbyint(static_cast<double>(FSettings.FDisplayWindowSeconds) *
                                       static_cast<double>(samplesPerSecond));
    FBufferSize = static_cast<int32_t>(std::clamp(size, 10.0, 36000.0));
    FFreqLongArray.Resize(static_cast<std::size_t>(FBufferSize));
    FVoltLongArray.Resize(static_cast<std::size_t>(FBufferSize));
    FSampleTimeArray.Resize(static_cast<std::size_t>(FBufferSize));
}

void TMonitorCore::ApplySettings() {
    LoadSettings();
    SeedHistory(FLastKnownFreq, FLastKnownVolt);
    if (FLastKnownVolt == 0)
        FVoltFirstReading = true;
}

void TMonitorCore::StoreWindowBounds(const TWindowBounds& bounds) {
    if (!ShellSettingsNow().FRememberWindowPosition)
        return;
    // One replace of the file for all four, so a close never leaves half the bounds.
    std::vector<TIniEntry> entries;
    for (const TSettingsKey& key : SettingsKeys())
        if (const auto* field = std::get_if<int TWindowBounds::*>(&key.Field))
            entries.push_back({key.Section, key.Key, std::to_string(bounds.**field)});
    WriteIniStrings(entries);
}

bool TMonitorCore::GoOnlineAtStartup() {
    return ShellSettingsNow().FGoOnlineAtStartup;
}

// --- run -----------------------------------------------------------------------------

void TMonitorCore::StartUp() {
    LoadSettings();
    SeedHistory(static_cast<float>(FSettings.FBaseFreq), 0);
    ResetCounters();
    FLastKnownVolt = 0;
    FOnlineTimer->SetEnabled(false);
    FView.SetStatusPanel(spLink, "Offline");
    FView.SetStatusPanel(spTriggers, "No active triggers");
    FView.SetStatusPanel(spBadPackets, "Bad pkts: 0");
    if (FTriggerStage)
        FTriggerStage->ResetTriggerStates();
}

void TMonitorCore::FillInitialTimeLine() {
    const TDateTime now = CurrentTime(FSettings.FUseUTC);
    const double periodDays = FSettings.SamplePeriodSeconds() / SecondsPerDay;
    for (std::size_t i = 0; i < FSampleTimeArray.Size(); ++i)
        FSampleTimeArray[i] = now - static_cast<double>(i) * periodDays;
    if (FSettings.FShowVoltage && FLastKnownVolt == 0)
        FVoltLongArray.Fill((FSettings.FVoltOverThreshold + FSettings.FVoltUnderThreshold) / 2);
    FView.RedrawChart();
}

void TMonitorCore::BeginRun() {
    FFirstReading = true;
    FVoltFirstReading = true;
}

void TMonitorCore::ResetCounters() {
    FTotalPackets = 0;
    FDataDiscards = 0;
}

std::string TMonitorCore::GetHourlyFileName() const {
    return THourlyRecorder::HourlyFileName(FSettings.FDataDirectory,
                                           CurrentTime(FSettings.FUseUTC));
}

void TMonitorCore::SeedHistory(float Freq, float Volt) {
    FFreqLongArray.Fill(Freq);
    FSampleTimeArray.Fill(0);
    if (Volt > 0)
        FVoltLongArray.Fill(Volt);
    FFreqReadingArray.fill(Freq);
}

void TMonitorCore::RejectPacket(const std::string& logText) {
    ++FDataDiscards;
    FView.SetStatusPanel(spBadPackets, "Bad packets: " + std::to_string(FDataDiscards));
    WriteLogLine(FSettings.FLogFile, logText);
    FOnlineTimer->SetEnabled(true);
}

void TMonitorCore::ProcessPacket(const std::string& Str) {
    ProcessParsedPacket(ParsePacket(Str, FSettings.FVoltageKFactor), Str);
}

void TMonitorCore::ProcessParsedPacket(const TParsedPacket& packet, std::string_view text) {
    FOnlineTimer->SetEnabled(false);
    ++FTotalPackets;

    if (packet.Count < 0) {
        RejectPacket("Bad packet (parse error): " + EscapeForLog(text));
        return;
    }
    const float f = CountToFrequency(packet.Count, FSettings);
    if (f > 100 || f < 20) {
        RejectPacket("Bad data: f=" + FormatFloat("0.000", f, UserFormat()) + " Hz");
        return;
    }
    const float v = packet.Volt;
    const TDateTime t = CurrentTime(FSettings.FUseUTC);
    if (FClockWatch)
        FClockWatch->ReadingStamped();

    if (FFirstReading) {
        FFirstReading = false;
        SeedHistory(f, v);
        FRecorder.StartRun();
    }
    if (FVoltFirstReading && v > 0) {
        FVoltFirstReading = false;
        FVoltLongArray.Fill(v);
    }
    if (v > 0)
        FLastKnownVolt = v;
    FLastKnownFreq = f;

    std::copy_backward(FFreqReadingArray.begin(), FFreqReadingArray.end() - 1,
                       FFreqReadingArray.end());
    FFreqReadingArray[0] = f;
    const float median = CalcMedian(FFreqReadingArray, FSettings.FShortAvgCount);

    FFreqLongArray.Push(median);
    FVoltLongArray.Push(v);
    FSampleTimeArray.Push(t);

    TTriggerOutputs out;
    if (FTriggerStage) {
        out = FTriggerStage->CheckFrequencyTriggers(median);
        if (v > 0)
            FTriggerStage->CheckVoltageTriggers(v);
    }

    FRecorder.RollOver(t, FSettings.FDataDirectory);

    if (FView.ShowsReadouts())
        ShowReadouts(median, v, out);

    ++FPlotCount;
    if (FPlotCount >= FSettings.FPlotEvery) {
        FPlotCount = 0;
        FView.RedrawChart();
    }

    FWatchDogTimer->SetEnabled(false);
    FWatchDogTimer->SetEnabled(true);

    // The line is composed only when it is written or published: composing has no other
    // effect. Publishing takes its numbers from the same line.
    std::array<bool, PublishSlotCount> publish{};
    bool anyPublish = false;
    for (int i = 0; i < PublishSlotCount; ++i) {
        publish[i] = FPublishFeeds[i] && FPublishFeeds[i]->CountReading();
        anyPublish = anyPublish || publish[i];
    }
    const bool record = !FSettings.FRecordingOff && !FHourlyFilesOff;
    if (record || anyPublish) {
        const std::string line = THourlyRecorder::FormatDataLine(t, f, v, out.D, out.R);
        // Counted before the line joins its file; also without recording, so readings that
        // share a stamp stay apart for subscribers.
        const uint32_t occurrence = FOccurrences.Next(FRecorder.CurrentFilename(), line);
        if (record)
            FPendingWrites.Append(FRecorder.CurrentFilename(), line, t);
        for (int i = 0; i < PublishSlotCount; ++i)
            if (publish[i])
                FPublishFeeds[i]->Reading(t, FSettings.FUseUTC, line, occurrence);
    }

    FOnlineTimer->SetEnabled(true);
}

void TMonitorCore::ShowReadouts(float median, float v, const TTriggerOutputs& out) {
    const TFormatSettings& fs = UserFormat();
    const std::string medianText = FormatFloat("#.000", median, fs);
    FView.SetReadoutText(TReadout::Freq, medianText);
    FView.SetStatusPanel(spFrequency, medianText);
    FView.SetReadoutText(TReadout::DeltaOut, FormatFloat("0.000", out.D, fs));
    FView.SetReadoutText(TReadout::VTROCOut, FormatFloat("0.0000", out.R, fs));
    FView.SetReadoutText(TReadout::Volts, FormatFloat("0.0", v, fs));
}

float TMonitorCore::CalcMedian(const TFreqReadingArray& readings, int N) {
    N = std::clamp(N, 1, 20);
    TFreqReadingArray scratch{};
    if (!SortByRank(readings, N, scratch)) {
        // A NaN orders nothing, so only the original bubble sort gives the order it always
        // gave: N - 1 passes over every neighbouring pair, swapping only when the left
        // value is strictly greater.
        std::copy_n(readings.begin(), N, scratch.begin());
        for (int pass = 1; pass < N; ++pass)
            for (int k = 0; k + 1 < N; ++k)
                if (scratch[k] > scratch[k + 1])
                    std::swap(scratch[k], scratch[k + 1]);
    }
    const float median = N % 2 == 1 ? scratch[N / 2]
                                    : static_cast<float>((static_cast<double>(scratch[N / 2 - 1]) +
                                                          static_cast<double>(scratch[N / 2])) /
                                                         2.0);
    if (FView.IsDebugVisible())
        FView.SetDebugText(MedianDebugText(readings, scratch, N, median));
    return median;
}

bool TMonitorCore::SortByRank(const TFreqReadingArray& readings, int N, TFreqReadingArray& sorted) {
    // Each value goes straight to its place: the count of values below it, and of equal
    // ones before it. That is the order of any stable sort (the bubble sort's too), and
    // it takes no branch on the values, which arrive in no order: the branches of a sort
    // were a quarter of a replay's time. Slots from N on hold +inf, which is below no
    // value and before none, so every count runs over all slots and vectorises.
    TFreqReadingArray values;
    values.fill(std::numeric_limits<float>::infinity());
    bool ordered = true;
    for (int i = 0; i < N; ++i) {
        values[i] = readings[i];
        ordered = ordered && !std::isnan(readings[i]);
    }
    if (!ordered)
        return false;
    for (int i = 0; i < N; ++i) {
        const float value = values[i];
        int below = 0;
        for (int j = 0; j < static_cast<int>(values.size()); ++j)
            below += static_cast<int>(values[j] < value) |
                     (static_cast<int>(values[j] == value) & static_cast<int>(j < i));
        sorted[below] = value;
    }
    return true;
}
