#pragma once
// A settings file with data and stats directories in a fresh temporary folder, for the
// statistics window and its dialogs.
#include "DateTime.h"
#include "IniFunctions.h"
#include "StatsPaths.h"
#include "TempDir.h"
#include "uFrmStatsMain.h"

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class StatsAppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(DataDir());
        WriteSettings("");
    }
    void TearDown() override {
        SetIniFileNameOverride("");
        QApplication::setPalette(QPalette());
    }

    std::string IniFile() const { return FTemp.File("ondrix-stats.ini"); }
    std::string DataDir() const { return FTemp.Dir() + "data/"; }
    std::string StatsDir() const { return FTemp.Dir() + "out/"; }

    // The directories, then the given text (more keys of [Stats], or sections of their own).
    void WriteSettings(const std::string& extra) {
        WriteWholeFile(IniFile(), "[Files]\r\ncsv directory=" + DataDir() +
                                      "\r\n[Stats]\r\nstats directory=" + StatsDir() + "\r\n" +
                                      extra);
        SetIniFileNameOverride(IniFile());
    }

    // One valid reading in hour 10 of the day.
    void WriteDay(TDateTime day) const {
        WriteWholeFile(HourlyFileName(day, 10), "10:00:00.000,50,120,0.02,0.003\r\n");
    }

    // A statistics window shown and through its first activation.
    static std::unique_ptr<TfrmStatsMain> Shown() {
        auto w = std::make_unique<TfrmStatsMain>();
        w->show();
        QTest::qWait(20);
        return w;
    }

    TTempDir FTemp;
};
