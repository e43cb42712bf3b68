#pragma once
// A temporary home for one end-to-end run: settings file, data directory, the outputs of
// the programs, and readers for what ondrix writes.
#include "ChildProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

class E2eFixture : public ::testing::Test {
protected:
    static std::string Ondrix() { return ONDRIX_EXE; }
    static std::string Sim() { return ONDRIX_SIM_EXE; }

    std::string Data() const { return FDir.Dir() + "data/"; }
    std::string Ini() const { return FDir.File("ondrix.ini"); }
    std::string Tty() const { return FDir.File("tty"); }
    std::string Out(const std::string& name) const { return FDir.File(name); }

    // Settings: the data directory and the link's symbolic link, then extra lines.
    void WriteIni(const std::string& extraGeneral = "", const std::string& more = "") {
        std::filesystem::create_directories(Data());
        WriteWholeFile(Ini(), IniText(extraGeneral, more));
    }
    std::string IniText(const std::string& extraGeneral, const std::string& more) const {
        return "[General]\r\nData Directory=" + Data() + "\r\nCom port=" + Tty() + "\r\n" +
               extraGeneral + more;
    }

    // Starts the simulator and waits for its link to appear.
    std::unique_ptr<TChildProcess> StartSim(const std::vector<std::string>& args) {
        std::vector<std::string> all{"--link", Tty()};
        all.insert(all.end(), args.begin(), args.end());
        auto sim = std::make_unique<TChildProcess>(Sim(), all, Out("sim.out"), Out("sim.err"));
        EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(Tty()); }, 5000));
        return sim;
    }
    // Starts ondrix --headless (in workingDir, when given) and waits until it listens to
    // the link.
    std::unique_ptr<TChildProcess> StartMonitor(const std::string& workingDir = "") {
        auto monitor = std::make_unique<TChildProcess>(
            Ondrix(), std::vector<std::string>{"--headless", "--ini", Ini()}, Out("ondrix.out"),
            Out("ondrix.err"), workingDir);
        EXPECT_TRUE(WaitUntil([&] { return Logged("Going online."); }, 10000))
            << ReadWholeFile(Out("ondrix.err"));
        // The log line comes just before the port's buffers are cleared; let that pass, with
        // room for a loaded machine, so that no packet sent from now on is cleared away.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        return monitor;
    }

    // Hourly data files ("yymmdd,hh00,0,...csv", not the monthly ",trigger.csv",
    // ",volt_change.csv" and ",clock.csv" files), oldest first.
    std::vector<std::string> HourlyFiles() const {
        static const std::regex hourly(R"(\d{6},\d{4},0,.*\.csv)");
        static const std::regex record(R"(.*,(trigger|volt_change|clock)\.csv)");
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(Data())) {
            const std::string name = e.path().filename().string();
            if (std::regex_match(name, hourly) && !std::regex_match(name, record))
                files.push_back(e.path().string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    std::vector<std::string> HourlyLines() const {
        std::vector<std::string> all;
        for (const std::string& f : HourlyFiles()) {
            const std::vector<std::string> lines = ReadFileLines(f);
            all.insert(all.end(), lines.begin(), lines.end());
        }
        return all;
    }
    // The lines of text that ends its lines with LF (a program's stdout).
    static std::vector<std::string> TextLines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    // Log messages without their time stamps.
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> messages;
        for (const std::string& line : ReadFileLines(Data() + "Ondrixlog.txt")) {
            const std::size_t dash = line.find(" - ");
            messages.push_back(dash == std::string::npos ? line : line.substr(dash + 3));
        }
        return messages;
    }
    bool Logged(const std::string& message) const {
        const std::vector<std::string> m = LogMessages();
        return std::find(m.begin(), m.end(), message) != m.end();
    }
    // Every file of the data directory by name, with its bytes.
    std::map<std::string, std::string> DataFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(Data()))
            files[e.path().filename().string()] = ReadWholeFile(e.path().string());
        return files;
    }

    TTempDir FDir;
};
