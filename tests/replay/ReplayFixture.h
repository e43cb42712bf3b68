#pragma once
// A data folder of hourly files written with the monitor's own line format, a settings
// file naming it, and a replay of that folder whose record lines are collected.
#include "DateTime.h"
#include "HourlyRecorder.h"
#include "IniFunctions.h"
#include "ReplayRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ReplayFixture : public ::testing::Test {
protected:
    static constexpr double PeriodMs = 1000.0 / 6; // 10 cycles per sample

    void SetUp() override {
        std::filesystem::create_directories(Source());
        WriteIni("");
    }
    void TearDown() override { SetIniFileNameOverride(""); }

    std::string Source() const { return FDir.Dir() + "data/"; }
    std::string Ini() const { return FDir.File("ondrix.ini"); }

    void WriteIni(const std::string& more) {
        WriteWholeFile(Ini(), "[General]\r\nData Directory=" + Source() + "\r\n" + more);
        SetIniFileNameOverride(Ini());
    }

    // Midnight of 2025-03-09 plus ms.
    static TDateTime At(int64_t ms) {
        return EncodeDate(2025, 3, 9) + static_cast<double>(ms) / MsPerDay;
    }
    static int64_t HourMs(int hour) { return int64_t{hour} * 3600000; }

    // Readings first..last-1 of hour `hour` at 6 per second in the monitor's line format;
    // volt(i) of 0 leaves the voltage out.
    void WriteHour(int hour, int first, int last, const std::function<float(int)>& freq,
                   const std::function<float(int)>& volt = {}) {
        std::string text = "\xEF\xBB\xBF";
        for (int i = first; i < last; ++i) {
            const TDateTime t = At(HourMs(hour) + std::llround(i * PeriodMs));
            text += THourlyRecorder::FormatDataLine(t, freq(i), volt ? volt(i) : 0, 0, 0) + "\r\n";
        }
        WriteWholeFile(HourlyFile(hour), text);
    }
    std::string HourlyFile(int hour) const {
        return THourlyRecorder::HourlyFileName(Source(), At(HourMs(hour)));
    }

    // Replays the data folder; every record line is kept with its file name.
    std::unique_ptr<TReplayRun> Replay(const TSweepPlan& plan = TSweepPlan({}),
                                       const std::string& outDir = "") {
        auto run = std::make_unique<TReplayRun>(
            Ini(), plan, outDir, [this](const std::string& file, const std::string& line) {
                Records.emplace_back(file, line);
            });
        run->Run(ListSources({Source()}, {}), TPlaybackStamps{}, nullptr, nullptr);
        return run;
    }

    std::vector<std::string> RecordLines() const {
        std::vector<std::string> lines;
        for (const auto& record : Records)
            lines.push_back(record.second);
        return lines;
    }

    TTempDir FDir;
    std::vector<std::pair<std::string, std::string>> Records;
};
