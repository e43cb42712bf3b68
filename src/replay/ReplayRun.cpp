#include "ReplayRun.h"

#include "IniFunctions.h"
#include "TextFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int64_t MsPerDayInt = 86400000;
constexpr int64_t ProgressEvery = 1 << 16;

// A private folder for the combinations' settings files, removed with its contents.
class TScratchFolder {
public:
    TScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "ondrix-replay-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw EFileError("Cannot create a temporary folder in " +
                             fs::temp_directory_path().string() + ": " + std::strerror(errno));
        FPath = pattern;
    }
    ~TScratchFolder() {
        std::error_code ec;
        fs::remove_all(FPath, ec);
    }
    std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
    fs::path FPath;
};

void WriteSettingsCopy(const std::string& path, const TIniFile& ini) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << ini.Serialise();
    if (!out.flush())
        throw EFileError("Cannot write the temporary settings file " + path);
}

// Points the settings file name at a copy while a combination loads, and back after.
class TIniOverride {
public:
    explicit TIniOverride(std::string original) : FOriginal(std::move(original)) {}
    ~TIniOverride() { SetIniFileNameOverride(FOriginal); }
    TIniOverride(const TIniOverride&) = delete;
    TIniOverride& operator=(const TIniOverride&) = delete;

private:
    std::string FOriginal;
};

} // namespace

TReplayRun::TReplayRun(const std::string& iniPath, const TSweepPlan& plan,
                       const std::string& outDir, TReplayPipeline::TRecordOutput output)
    : FPlan(plan) {
    std::ifstream probe(iniPath, std::ios::binary);
    if (!probe)
        throw EFileError("Cannot read the settings file " + iniPath + ": " + std::strerror(errno));
    SetIniFileNameOverride(iniPath);
    const std::size_t count = plan.CombinationCount();
    const TIniFile base = LoadIniFile(iniPath);
    TScratchFolder scratch;
    for (std::size_t i = 0; i < count; ++i) {
        auto pipeline = std::make_unique<TReplayPipeline>(FTimers);
        const std::string dir =
            outDir.empty() || count == 1 ? outDir : outDir + std::to_string(i + 1) + "/";
        if (plan.Keys().empty()) {
            pipeline->StartUp(dir, output);
        } else {
            TIniOverride restore(iniPath);
            const std::string copy = scratch.File(std::to_string(i + 1) + ".ini");
            WriteSettingsCopy(copy, plan.Apply(base, i));
            SetIniFileNameOverride(copy);
            pipeline->StartUp(dir, output);
        }
        FPipelines.push_back(std::move(pipeline));
    }
}

TReplayRun::~TReplayRun() = default;

double TReplayRun::SamplePeriodMs() const {
    return FPipelines.front()->LoadedSettings().SamplePeriodSeconds() * 1000.0;
}

std::vector<std::string> TReplayRun::IneffectiveKeys() const {
    std::vector<std::string> keys;
    std::size_t stride = FPlan.CombinationCount();
    for (const TSweepKey& key : FPlan.Keys()) {
        stride /= key.Values.size();
        bool changes = key.Values.size() < 2;
        // The combinations that differ from the first only in this key's value.
        for (std::size_t v = 1; v < key.Values.size() && !changes; ++v)
            changes =
                !(FPipelines[v * stride]->LoadedSettings() == FPipelines[0]->LoadedSettings());
        if (!changes)
            keys.push_back(key.Name());
    }
    return keys;
}

void TReplayRun::AdvanceClockTo(int64_t ms) {
    // Timers fire at their own due millisecond, so a handler sees the time it ran out at.
    for (int64_t due = FTimers.NextDueMs(); due <= ms; due = FTimers.NextDueMs()) {
        if (ms - due >= TReadingGuard::GapMs) {
            // Before the first reading and across a gap, the periodic timers (the link's
            // clock, no-data and watchdog timers) would run out over and over with no
            // reading to act on: like timers after a stall, each fires once, and the
            // one-shot delay timers, which only stop themselves, fire on the way.
            FClock.SetMs(ms);
            FTimers.Poll();
            return;
        }
        FClock.SetMs(due);
        FTimers.Poll();
    }
    FClock.SetMs(ms);
}

void TReplayRun::Feed(const TReplayReading& reading) {
    const TReadingGuard::TVerdict verdict = FGuard.Check(reading);
    if (verdict == TReadingGuard::TVerdict::Drop)
        return;
    AdvanceClockTo(reading.TimeMs);
    const bool newRun = verdict == TReadingGuard::TVerdict::NewRun;
    for (const auto& pipeline : FPipelines)
        pipeline->Process(reading, newRun);
    const int64_t day = reading.TimeMs / MsPerDayInt;
    if (day != FLastDay) {
        FLastDay = day;
        ++FDays;
    }
    if (FProgress && FCounts.Readings % ProgressEvery == 0)
        FProgress(FDays, FCounts.Readings);
}

void TReplayRun::Run(const std::vector<TSourceFile>& sources, TPlaybackStamps stamps,
                     const std::function<void(const std::string&)>& onError,
                     const TProgress& progress) {
    FProgress = progress;
    const TReadingHandler feed = [this](const TReplayReading& reading) { Feed(reading); };
    for (const TSourceFile& source : sources) {
        try {
            ReadSource(source, stamps, FCounts, feed);
        } catch (const EFileError& e) {
            ++FCounts.UnreadableFiles;
            if (onError)
                onError(e.what());
        }
    }
    FProgress = nullptr;
}
