/*
 * TRecordingView keeps each view call in public fields for tests to compare; StatsFixture writes a
 * settings file into its temporary folder, points the settings override at it in SetUp and clears
 * the override in TearDown. Its path helpers call the same name functions as the code under test,
 * so they follow whatever the current settings say.
 */
#pragma once
// A settings file, a data directory and a stats directory in a fresh temporary folder,
// and a view that keeps every message, label and error.
#include "DateTime.h"
#include "IniFunctions.h"
#include "SchedulerView.h"
#include "StatsPaths.h"
#include "TempDir.h"
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class TRecordingView : public TSchedulerView {
public:
    // Each call appends or overwrites a field rather than showing anything.
    void AddMessage(const std::string& text) override { Messages.push_back(text); }
    void ShowStatus(const std::string& text) override { Statuses.push_back(text); }
    void ShowRunLabels(const std::string& nextRun, const std::string& lastRun) override {
        NextRun = nextRun;
        LastRun = lastRun;
    }
    void ShowCheckTime(const std::string& text) override { CheckTime = text; }
    void ReportError(const std::string& text) override { Errors.push_back(text); }
    // Has needs an exact match of a whole message; HasPrefix matches at the start only, via rfind
    // at position 0.
    bool Has(const std::string& text) const {
        return std::find(Messages.begin(), Messages.end(), text) != Messages.end();
    }
    bool HasPrefix(const std::string& prefix) const {
        return std::any_of(Messages.begin(), Messages.end(),
                           [&](const std::string& m) { return m.rfind(prefix, 0) == 0; });
    }

    std::vector<std::string> Messages;
    std::vector<std::string> Statuses;
    // These defaults are what a test sees before any ShowRunLabels call, such as the "(never)"
    // expected right after start-up.
    std::string NextRun = "--:--";
    std::string LastRun = "(never)";
    std::string CheckTime;
    std::vector<std::string> Errors;
};

class StatsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the data directory is made here; the stats directory is left for the code under
        // test to create.
        std::filesystem::create_directories(DataDir());
        WriteSettings("");
    }
    void TearDown() override { SetIniFileNameOverride(""); }

    std::string DataDir() const { return FTemp.Dir() + "data/"; }
    std::string StatsDir() const { return FTemp.Dir() + "out/stats/"; }

    // The directories and the given extra lines (sections of their own) as settings.
    void WriteSettings(const std::string& extra, const std::string& statsDir = "") {
        // Each call rewrites the whole file, so extra lines from an earlier call are gone; extra
        // follows the [Stats] line, so a bare "run time=23:30" lands in that section.
        const std::string ini = FTemp.File("ondrix-stats.ini");
        WriteWholeFile(ini, "[Files]\r\ncsv directory=" + DataDir() +
                                "\r\n[Stats]\r\nstats directory=" +
                                (statsDir.empty() ? StatsDir() : statsDir) + "\r\n" + extra);
        SetIniFileNameOverride(ini);
    }

    void WriteHour(TDateTime date, int hour, const std::string& bytes) {
        // The name comes from the data directory in the settings, so WriteSettings must have run
        // first, as SetUp does.
        WriteWholeFile(HourlyFileName(date, hour), bytes);
    }

    std::string StatsFile(TDateTime date) const { return ReadWholeFile(StatsFileName(date)); }
    std::string HistFile(TDateTime date) const { return ReadWholeFile(HistFileName(date)); }

    static TDateTime Day(int y, int m, int d) { return EncodeDate(y, m, d); }

    TTempDir FTemp;
    TRecordingView FView;
};
