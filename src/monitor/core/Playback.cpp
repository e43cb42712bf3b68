#include "Playback.h"

#include "FormatSettings.h"
#include "MonitorCore.h"
#include "NumberFormat.h"
#include "TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>

namespace {
const std::string_view Utf8Bom = "\xEF\xBB\xBF";

// The line's value as the pipeline would store it; 0 when it holds no usable number.
float LineValue(std::string_view line, bool firstLine) {
    if (firstLine && line.substr(0, Utf8Bom.size()) == Utf8Bom)
        line.remove_prefix(Utf8Bom.size());
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    double value = 0;
    if (!TryStrToFloat(line, value, UserFormat()))
        return 0;
    const float f = static_cast<float>(value);
    return std::isfinite(f) ? f : 0;
}

// Stops the no-data timer however the playback ends: ProcessPacket re-arms it after
// every packet, and the "no data" message must not follow a playback.
class TOnlineTimerStop {
public:
    explicit TOnlineTimerStop(TMonitorCore& core) : FCore(core) {}
    ~TOnlineTimerStop() { FCore.OnlineTimer().SetEnabled(false); }
    TOnlineTimerStop(const TOnlineTimerStop&) = delete;
    TOnlineTimerStop& operator=(const TOnlineTimerStop&) = delete;

private:
    TMonitorCore& FCore;
};
} // namespace

TPlayback::TPlayback(TMonitorCore& core, TWaiter& waiter) : FCore(core), FWaiter(waiter) {}

float TPlayback::SyntheticCount(float f, int32_t calibrationCounts, float freqResolution) {
    const float c = static_cast<float>(calibrationCounts - (1000.0 / freqResolution) * f);
    return static_cast<float>(calibrationCounts + static_cast<double>(c));
}

std::string TPlayback::SyntheticPacket(float f, int32_t calibrationCounts, float freqResolution) {
    const float count = SyntheticCount(f, calibrationCounts, freqResolution);
    if (!std::isfinite(count))
        return "-1"; // no count stands for this value: the pipeline refuses it as bad
    return FormatFloat("00000", count, MachineFormat());
}

unsigned TPlayback::PaceMs(int32_t cyclesPerSample) {
    // Worked out wide: above 4 294 967 cycles the product no longer fits; such a pace
    // (weeks between readings) is cut to the longest wait there is.
    const uint64_t pace =
        static_cast<uint64_t>(TMonitorSettings::UsableCyclesPerSample(cyclesPerSample)) * 1000u /
        60u;
    return static_cast<unsigned>(std::min<uint64_t>(pace, std::numeric_limits<unsigned>::max()));
}

void TPlayback::PlaybackFile(const std::string& fileName) {
    FPlayedLines = 0;
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec))
        throw EFileError("Cannot open the playback file " + fileName + ": it is a directory");
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw EFileError("Cannot open the playback file " + fileName + ": " + std::strerror(errno));
    TOnlineTimerStop stopOnlineTimer(FCore);
    FCore.BeginRun();
    const TMonitorSettings& settings = FCore.Settings();
    const unsigned delay = PaceMs(settings.FIntCyclesPerSample);
    std::string line;
    bool firstLine = true;
    while (std::getline(in, line)) {
        if (FShouldStop && FShouldStop())
            break;
        const float f = LineValue(line, firstLine);
        firstLine = false;
        if (f == 0)
            continue;
        const std::string packet =
            SyntheticPacket(f, settings.FCalibrationCounts, settings.FFreqResolution);
        FWaiter.WaitWithMessages(delay);
        FWaiter.ProcessMessages();
        FCore.ProcessPacket(packet);
        ++FPlayedLines;
    }
    if (in.bad())
        throw EFileError("Cannot read the playback file " + fileName + ": " + std::strerror(errno));
}
