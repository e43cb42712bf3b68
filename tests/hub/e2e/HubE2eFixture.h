#pragma once
// A fleet for one end-to-end test: a real mosquitto and a database of its own on the
// binary's throw-away PostgreSQL cluster, ondrix-hub processes, and monitor sites, each
// with its own settings and data folder, fed by ondrix-sim over a pseudo-terminal or by a
// playback on the simulated clock.
#include "ChildProcess.h"
#include "PgTestCluster.h"
#include "PgTestDatabase.h"
#include "TempDir.h"
#include "TestBroker.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct THubSite {
    std::string Name;   // "site1"
    std::string Prefix; // "ondrix/site1"
    std::string Dir;    // its folder: settings, data, outputs
    std::string Data() const { return Dir + "/data/"; }
    std::string Ini() const { return Dir + "/ondrix.ini"; }
    std::string Tty() const { return Dir + "/tty"; }
    std::unique_ptr<TChildProcess> Sim, Monitor;
};

class THubE2eFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FBroker = std::make_unique<TTestBroker>(Path("broker"));
        FBroker->Start();
        ASSERT_EQ(RunHub({"--init-db"}), 0) << Text("hub-run.err");
    }

    void TearDown() override {
        for (auto& [name, site] : FSites) {
            site.Sim.reset();
            site.Monitor.reset();
        }
        FHubs.clear();
    }

    std::string Path(const std::string& name) const {
        std::filesystem::create_directories(FDir.File(name));
        return FDir.File(name);
    }
    std::string Text(const std::string& file) const { return ReadWholeFile(FDir.File(file)); }

    // The hub's settings; group: "Share Group".
    std::string HubIni(const std::string& group = "") const {
        const std::string file = FDir.File("hub" + group + ".ini");
        WriteWholeFile(file, "[Broker]\nHost=127.0.0.1\nPort=" + std::to_string(FBroker->Port()) +
                                 "\n[Database]\nConnection=" + FDb.ConnectionString() +
                                 "\n[Hub]\nTopic Prefixes=ondrix/+\nShare Group=" + group + "\n");
        return file;
    }
    // ondrix-hub run to its end with args (after --ini); its exit status.
    int RunHub(std::vector<std::string> args, const std::string& group = "") {
        args.insert(args.begin(), {"--ini", HubIni(group)});
        return RunToEnd(ONDRIX_HUB_EXE, args, FDir.File("hub-run.out"), FDir.File("hub-run.err"),
                        60000);
    }
    // A running hub, named for its output files (name.out, name.err).
    TChildProcess& StartHub(const std::string& name, const std::string& group = "") {
        auto& hub = FHubs[name];
        hub = std::make_unique<TChildProcess>(ONDRIX_HUB_EXE,
                                              std::vector<std::string>{"--ini", HubIni(group)},
                                              FDir.File(name + ".out"), FDir.File(name + ".err"));
        // Connected once its retained status says so.
        EXPECT_TRUE(WaitUntil(
            [&] {
                return FBroker->Retained("ondrix/hub/status").find("\"online\"") !=
                       std::string::npos;
            },
            15000))
            << Text(name + ".err");
        return *hub;
    }
    // SIGTERM: the hub ends after a last flush, with exit status 0.
    void StopHub(const std::string& name) {
        auto& hub = FHubs.at(name);
        hub->Signal(SIGTERM);
        EXPECT_EQ(hub->Wait(20000), 0) << Text(name + ".err");
        hub.reset();
    }
    // SIGKILL: gone at once, as a crash or a pulled plug.
    void KillHub(const std::string& name) {
        auto& hub = FHubs.at(name);
        hub->Signal(SIGKILL);
        hub->Wait(20000);
        hub.reset();
    }

    // A site's settings: UTC hourly files in its data folder, publishing below
    // ondrix/NAME; extraMqtt: more lines for section [MQTT].
    THubSite& Site(const std::string& name, const std::string& extraMqtt = "") {
        THubSite& site = FSites[name];
        site.Name = name;
        site.Prefix = "ondrix/" + name;
        site.Dir = Path(name);
        std::filesystem::create_directories(site.Data());
        WriteWholeFile(site.Ini(), "[General]\r\nData Directory=" + site.Data() +
                                       "\r\nCom port=" + site.Tty() +
                                       "\r\nUse UTC=1\r\n[Comnames]\r\nDevice Name=" + name +
                                       "\r\nLocation=" + name +
                                       "\r\nCompany=Test\r\n[MQTT]\r\n"
                                       "Enabled=1\r\nHost=127.0.0.1\r\nPort=" +
                                       std::to_string(FBroker->Port()) +
                                       "\r\nTopic Prefix=" + site.Prefix + "\r\n" + extraMqtt);
        return site;
    }
    // Plays frequencies (one per line) through the site's monitor on the simulated clock
    // from startIso; returns the monitor's exit status.
    int Play(THubSite& site, const std::vector<double>& frequencies, const std::string& startIso) {
        std::string text;
        for (double f : frequencies)
            text += std::to_string(f) + "\n";
        WriteWholeFile(site.Dir + "/play.txt", text);
        return RunToEnd(ONDRIX_EXE,
                        {"--headless", "--ini", site.Ini(), "--playback", site.Dir + "/play.txt",
                         "--clock", "simulated", "--start", startIso},
                        site.Dir + "/play.out", site.Dir + "/play.err", 60000);
    }
    // ondrix-sim (simArgs) feeding the site's headless monitor over a pseudo-terminal.
    // The simulator starts sending once the monitor listens, so every packet is recorded.
    void StartLive(THubSite& site, std::vector<std::string> simArgs) {
        simArgs.insert(simArgs.begin(), {"--link", site.Tty(), "--start-paused"});
        site.Sim = std::make_unique<TChildProcess>(ONDRIX_SIM_EXE, simArgs, site.Dir + "/sim.out",
                                                   site.Dir + "/sim.err");
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(site.Tty()); }, 5000));
        site.Monitor = std::make_unique<TChildProcess>(
            ONDRIX_EXE, std::vector<std::string>{"--headless", "--ini", site.Ini()},
            site.Dir + "/ondrix.out", site.Dir + "/ondrix.err");
        ASSERT_TRUE(WaitUntil(
            [&] {
                return ReadWholeFile(site.Data() + "Ondrixlog.txt").find("Going online.") !=
                       std::string::npos;
            },
            10000))
            << ReadWholeFile(site.Dir + "/ondrix.err");
        // The log line comes just before the port's buffers are cleared; let that pass.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        site.Sim->Signal(SIGUSR2);
    }

    // The readings in the site's hourly files so far.
    static std::size_t HourlyLineCount(const THubSite& site) {
        std::size_t count = 0;
        for (const std::string& file : HourlyFiles(site))
            count += ReadFileLines(file).size();
        return count;
    }
    static std::vector<std::string> HourlyFiles(const THubSite& site) {
        static const std::regex hourly(R"(\d{6},\d{4},0,.*\.csv)");
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(site.Data())) {
            const std::string name = e.path().filename().string();
            if (std::regex_match(name, hourly) && name.find(",trigger.csv") == std::string::npos &&
                name.find(",volt_change.csv") == std::string::npos &&
                name.find(",clock.csv") == std::string::npos)
                files.push_back(e.path().string());
        }
        return files;
    }
    // Waits until the site's files hold count readings.
    static bool Recorded(const THubSite& site, std::size_t count, int timeoutMs) {
        return WaitUntil([&] { return HourlyLineCount(site) >= count; }, timeoutMs);
    }

    // The UTC days ("YYYY-MM-DD") of the site's hourly files.
    static std::set<std::string> Days(const THubSite& site) {
        std::set<std::string> days;
        for (const std::string& file : HourlyFiles(site)) {
            const std::string name = std::filesystem::path(file).filename().string();
            days.insert("20" + name.substr(0, 2) + "-" + name.substr(2, 2) + "-" +
                        name.substr(4, 2));
        }
        return days;
    }
    // --verify of every day of the site's files; 0 when all are equal, every line of the
    // files (repeated stamps included) stored once.
    int Verify(const THubSite& site) {
        const std::set<std::string> days = Days(site);
        if (days.empty())
            return -1;
        for (const std::string& day : days) {
            const int status = RunHub({"--verify", site.Prefix, day, site.Data()});
            if (status != 0)
                return status;
        }
        return 0;
    }
    // Waits until --verify finds the database equal to the site's files.
    bool BecomesEqual(const THubSite& site, int timeoutMs) {
        const bool equal = WaitUntil([&] { return Verify(site) == 0; }, timeoutMs);
        if (!equal)
            ADD_FAILURE() << site.Prefix << " differs:\n"
                          << Text("hub-run.out").substr(0, 3000) << Text("hub-run.err")
                          << "\nThe hubs' logs:\n"
                          << Text("hub.err").substr(0, 3000) << Text("hubA.err").substr(0, 3000)
                          << Text("hubB.err").substr(0, 3000);
        return equal;
    }

    TTempDir FDir;
    TPgTestDatabase FDb;
    std::unique_ptr<TTestBroker> FBroker;
    std::map<std::string, std::unique_ptr<TChildProcess>> FHubs;
    std::map<std::string, THubSite> FSites;
};
