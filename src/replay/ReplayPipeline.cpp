#include "ReplayPipeline.h"

#include "ComNames.h"
#include "Playback.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// "mm/dd/yy" at the start of a record line as "20yy-mm-dd"; the line itself when it has
// no such date.
std::string RecordDay(const std::string& line) {
    if (line.size() < 8 || line[2] != '/' || line[5] != '/')
        return line.substr(0, line.find(','));
    return "20" + line.substr(6, 2) + "-" + line.substr(0, 2) + "-" + line.substr(3, 2);
}

void AppendNumber(std::string& text, long long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

} // namespace

TReplayPipeline::TReplayPipeline(TTimerFactory& timers)
    : FAssembly(std::make_unique<TMonitorAssembly>(
          TMonitorAssemblyPorts{FView, FSound, timers, FPort, FWaiter})) {
    FAssembly->Core().SetHourlyFilesOff(true);
    FPickUpMs.fill(-1);
}

TReplayPipeline::~TReplayPipeline() = default;

void TReplayPipeline::StartUp(const std::string& outDir, TRecordOutput output) {
    FAssembly->StartUp();
    TMonitorCore& core = FAssembly->Core();
    FLoaded = core.Settings();
    TMonitorSettings& settings = core.EditSettings();
    settings.FRecordingOff = false;
    settings.FDataDirectory = outDir;
    settings.FLogFile.clear();
    settings.FPlayTriggerSound = false;
    FOutput = std::move(output);
    FAssembly->Triggers().RecordWriter().SetRecordSink(
        [this](const std::string& ending, const std::string& line) { OnRecord(ending, line); });
}

void TReplayPipeline::ComposePacket(const TReplayReading& reading, const TMonitorSettings& settings,
                                    std::string& packet) {
    packet.clear();
    const float count = TPlayback::SyntheticCount(reading.Freq, settings.FCalibrationCounts,
                                                  settings.FFreqResolution);
    // Out-of-range frequencies never get here, so the count is an ordinary number; its
    // rounding (half away from zero) is the one playback writes it with.
    if (!std::isfinite(count) || count < 0 || count > 2.0e9f) {
        packet = "-1";
        return;
    }
    AppendNumber(packet, std::llround(static_cast<double>(count)));
    if (reading.Volt > 0) {
        packet += ',';
        AppendNumber(packet, std::llround(static_cast<double>(reading.Volt) * 64.0 *
                                          static_cast<double>(settings.FVoltageKFactor)));
    }
}

// The same steps as ComposePacket, then those of ParsePacket on its text: a count that is
// no ordinary number is -1, a raw voltage beyond 32 bits does not convert and reads 0.
TParsedPacket TReplayPipeline::ParsedPacket(const TReplayReading& reading,
                                            const TMonitorSettings& settings) {
    TParsedPacket packet;
    const float count = TPlayback::SyntheticCount(reading.Freq, settings.FCalibrationCounts,
                                                  settings.FFreqResolution);
    if (!std::isfinite(count) || count < 0 || count > 2.0e9f)
        return packet;
    packet.Count = static_cast<int32_t>(std::llround(static_cast<double>(count)));
    if (reading.Volt > 0) {
        long long raw = std::llround(static_cast<double>(reading.Volt) * 64.0 *
                                     static_cast<double>(settings.FVoltageKFactor));
        if (raw < std::numeric_limits<int32_t>::min() || raw > std::numeric_limits<int32_t>::max())
            raw = 0;
        packet.Volt = static_cast<float>(static_cast<double>(raw) / 64.0 /
                                         static_cast<double>(settings.FVoltageKFactor));
    }
    return packet;
}

void TReplayPipeline::Process(const TReplayReading& reading, bool newRun) {
    TMonitorCore& core = FAssembly->Core();
    if (newRun)
        core.BeginRun();
    const TParsedPacket packet = ParsedPacket(reading, core.Settings());
    if (packet.Count < 0) // the log names the text of a packet refused
        ComposePacket(reading, core.Settings(), FPacket);
    core.ProcessParsedPacket(packet, packet.Count < 0 ? std::string_view(FPacket) : "");
    TrackPickUps(reading.TimeMs);
}

void TReplayPipeline::TrackPickUps(int64_t timeMs) {
    const TTriggerBank& bank = FAssembly->Triggers();
    const bool active[EventKindCount] = {
        bank.DeltaTrigger().Triggered(),     bank.OverTrigger().Triggered(),
        bank.UnderTrigger().Triggered(),     bank.VtRocTrigger().Triggered(),
        bank.VoltOverTrigger().Triggered(),  bank.VoltUnderTrigger().Triggered(),
        bank.VoltDeltaTrigger().Triggered(), bank.VoltStepTrigger().Triggered()};
    for (int kind = 0; kind < EventKindCount; ++kind) {
        if (!active[kind])
            FPickUpMs[kind] = -1;
        else if (FPickUpMs[kind] < 0)
            FPickUpMs[kind] = timeMs;
    }
}

std::vector<TReplayPipeline::TActiveAtEnd> TReplayPipeline::ActiveTriggers() const {
    std::vector<TActiveAtEnd> active;
    for (int kind = 0; kind < EventKindCount; ++kind)
        if (FPickUpMs[kind] >= 0)
            active.push_back({kind, FPickUpMs[kind]});
    return active;
}

void TReplayPipeline::OnRecord(const std::string& ending, const std::string& line) {
    const int kind = EventKindOfRecord(line);
    if (kind >= 0) {
        ++FEvents[kind];
        ++FPerDay[RecordDay(line)][kind];
    }
    if (!FOutput)
        return;
    // The settings file does not change during a replay, and reading it at every record
    // took a quarter of a sweep's time.
    if (!FRecordNameSuffix)
        FRecordNameSuffix = TComNames::ReadSettingsFile().RecordNameSuffix();
    FOutput(FAssembly->Triggers().RecordWriter().RecordFileName(ending, *FRecordNameSuffix), line);
}
