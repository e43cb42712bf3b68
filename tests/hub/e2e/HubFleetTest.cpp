// The whole hub with real servers and real monitors: the database ends up equal to the
// sites' hourly files, events at several sites become one grid-wide incident, and bad input
// is counted without touching any site's rows.
#include "HubE2eFixture.h"
#include "HubMqttLoop.h"
#include "Scenario.h"

#include <pqxx/pqxx>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string IsoUtc(int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", text, static_cast<int>(ms % 1000));
    return out;
}

// A whole hour a little in the past, so a played day never reaches into the future.
int64_t PastHourMs(int hoursBack) {
    return (NowMs() / 3600000 - hoursBack) * 3600000;
}

std::vector<double> Calm(int count) {
    std::vector<double> f;
    for (int i = 0; i < count; ++i)
        f.push_back(60.0 + (i % 5) * 0.0004);
    return f;
}

// Calm, then a 40 mHz step down at line stepAt held for 200 lines, then calm again.
std::vector<double> StepAt(int stepAt) {
    std::vector<double> f = Calm(stepAt + 400);
    for (int i = stepAt; i < stepAt + 200; ++i)
        f[static_cast<std::size_t>(i)] -= 0.040;
    return f;
}

std::vector<double> MixedScenario(int count) {
    std::vector<double> f;
    for (int i = 0; i < count; ++i)
        f.push_back(ScenarioSample(TScenario::Mixed, i, 6).Frequency);
    return f;
}

struct TIncidentRow {
    std::string Kind, Sites, Verdict;
};

std::vector<TIncidentRow> Incidents(const std::string& connection, int64_t fromMs, int64_t toMs) {
    pqxx::connection conn(connection);
    pqxx::work tx(conn);
    std::vector<TIncidentRow> rows;
    for (const auto& row :
         tx.exec_params("SELECT kind, array_to_string(sites, ',') AS sites, verdict FROM incident "
                        "WHERE start >= to_timestamp($1::double precision / 1000) "
                        "AND start < to_timestamp($2::double precision / 1000) ORDER BY start",
                        fromMs, toMs))
        rows.push_back(
            {row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::string>()});
    return rows;
}

} // namespace

class HubFleetTest : public THubE2eFixture {};

TEST_F(HubFleetTest, ThreeSitesEndUpEqualToTheirHourlyFiles) {
    StartHub("hub");
    THubSite& plain = Site("plain");
    THubSite& mixed = Site("mixed", "Readings Batch Seconds=1\r\n");
    THubSite& volt = Site("volt");
    const std::string start = IsoUtc(PastHourMs(2));
    ASSERT_EQ(Play(plain, Calm(600), start), 0) << ReadWholeFile(plain.Dir + "/play.err");
    ASSERT_EQ(Play(mixed, MixedScenario(600), start), 0) << ReadWholeFile(mixed.Dir + "/play.err");
    StartLive(volt, {"--voltage", "--scenario", "sag", "--rate", "20", "--packets", "120"});
    // All sent and written; the simulator then keeps the line open and quiet.
    ASSERT_TRUE(Recorded(volt, 120, 30000)) << ReadWholeFile(volt.Dir + "/ondrix.err");

    for (const THubSite* site : {&plain, &mixed, &volt})
        EXPECT_TRUE(BecomesEqual(*site, 30000)) << site->Prefix;
    // The fleet's health as a table: one line per site, the live one online.
    ASSERT_EQ(RunHub({"--status"}), 0) << Text("hub-run.err");
    const std::string table = Text("hub-run.out");
    for (const char* prefix : {"ondrix/plain", "ondrix/mixed", "ondrix/volt"})
        EXPECT_NE(table.find(prefix), std::string::npos) << table;
    // The verification looks at every line: one the database lacks is a difference.
    pqxx::connection conn(FDb.ConnectionString());
    pqxx::work tx(conn);
    tx.exec("DELETE FROM reading WHERE (site, time) IN (SELECT site, time FROM reading r JOIN "
            "site s ON s.id = r.site WHERE s.prefix = 'ondrix/mixed' ORDER BY time LIMIT 1)");
    tx.commit();
    EXPECT_EQ(Verify(mixed), 1) << Text("hub-run.out");
    StopHub("hub");
}

TEST_F(HubFleetTest, AStepAtThreeSitesIsGridWideAndAtOneSiteLocal) {
    StartHub("hub");
    TTestSubscriber incidents(*FBroker, "ondrix/incidents", Path("subscriber"));
    const int64_t firstHour = PastHourMs(3);
    const int64_t secondHour = PastHourMs(2);
    const auto playAll = [&](const std::vector<std::vector<double>>& files, int64_t hourMs) {
        // The three play at once, so each is online while the others' events come in.
        std::vector<std::thread> plays;
        std::vector<int> status(files.size(), -1);
        for (std::size_t i = 0; i < files.size(); ++i)
            plays.emplace_back([&, i] {
                status[i] =
                    Play(FSites.at("site" + std::to_string(i + 1)), files[i], IsoUtc(hourMs));
            });
        for (std::thread& t : plays)
            t.join();
        for (int s : status)
            ASSERT_EQ(s, 0);
    };
    for (const char* name : {"site1", "site2", "site3"})
        Site(name);
    // One reading is a sixth of a second: the steps lie within 0.34 s of each other.
    playAll({StepAt(200), StepAt(201), StepAt(202)}, firstHour);
    std::vector<TIncidentRow> rows;
    ASSERT_TRUE(WaitUntil(
        [&] { return !(rows = Incidents(FDb.ConnectionString(), firstHour, secondHour)).empty(); },
        40000))
        << Text("hub.err");
    for (const TIncidentRow& row : rows) {
        EXPECT_EQ(row.Verdict, "grid-wide") << row.Kind;
        EXPECT_EQ(row.Sites, "ondrix/site1,ondrix/site2,ondrix/site3") << row.Kind;
    }
    EXPECT_TRUE(WaitUntil(
        [&] { return incidents.Payloads("ondrix/incidents").size() >= rows.size(); }, 10000));

    playAll({StepAt(200), Calm(600), Calm(600)}, secondHour);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !(rows = Incidents(FDb.ConnectionString(), secondHour, secondHour + 3600000))
                        .empty();
        },
        40000))
        << Text("hub.err");
    for (const TIncidentRow& row : rows) {
        EXPECT_EQ(row.Verdict, "local") << row.Kind;
        EXPECT_EQ(row.Sites, "ondrix/site1") << row.Kind;
    }
    StopHub("hub");
}

TEST_F(HubFleetTest, BadInputIsCountedAndLoggedOncePerKindAndTouchesNoSite) {
    StartHub("hub");
    THubSite& victim = Site("victim");
    StartLive(victim, {"--rate", "10", "--packets", "60"});
    ASSERT_TRUE(Recorded(victim, 60, 30000)) << ReadWholeFile(victim.Dir + "/ondrix.err");
    ASSERT_TRUE(BecomesEqual(victim, 30000));

    // A publisher of our own, as fast as the broker takes it.
    TMqttClientSettings settings;
    settings.Host = "127.0.0.1";
    settings.Port = FBroker->Port();
    std::vector<std::string> replies;
    THubMqttLoop::THooks hooks;
    hooks.Received = [&](const std::string&, std::string_view payload) {
        replies.emplace_back(payload);
    };
    THubMqttLoop publisher(settings, {"ondrix/victim/backfill/readings"}, hooks);
    publisher.Start();
    ASSERT_TRUE(WaitUntil(
        [&] {
            publisher.Turn(20);
            return publisher.IsConnected();
        },
        10000));
    const auto reading = [](int64_t ms, int seq) {
        return "{\"time\": \"" + IsoUtc(ms) +
               "\", \"frequency\": 60.001, \"delta\": 0.001, \"rocof\": 0.001, \"seq\": " +
               std::to_string(seq) + "}";
    };
    const int64_t now = NowMs();
    struct TCase {
        const char* Kind; // the key of the hub status's "bad_input"
        std::string Topic, Payload;
    };
    const std::vector<TCase> cases = {
        {"malformed_json", "ondrix/evil/reading", "{\"time\": \"2026-"},
        {"unknown_topic", "ondrix/evil/whatever", "{}"},
        {"ahead_of_clock", "ondrix/evil/reading", reading(now + 10LL * 365 * 86400000, 1)},
        // Replies to a request nobody made, on another site's prefix.
        {"unasked_backfill", "ondrix/victim/backfill/readings",
         "{\"id\": \"forged\", \"readings\": [" + reading(now - 60000, 1) + "]}"},
    };
    for (int round = 0; round < 2; ++round)
        for (const TCase& c : cases)
            publisher.Publish(c.Topic, c.Payload, 1, false);
    // Far above what any monitor sends (60 a second): three thousand readings at once,
    // more than the hub lets a site send in ten seconds.
    for (int i = 0; i < 3000; ++i)
        publisher.Publish("ondrix/flood/reading", reading(now - 3000 + i, i + 1), 0, false);
    // A backfill request over years, to the live site: it refuses on its reply topic.
    publisher.Publish(
        "ondrix/victim/backfill/request",
        R"({"id": "huge", "from": "2016-01-01T00:00:00Z", "to": "2026-01-01T00:00:00Z"})", 1,
        false);
    EXPECT_TRUE(WaitUntil(
        [&] {
            publisher.Turn(20);
            for (const std::string& reply : replies)
                if (reply.find("\"huge\"") != std::string::npos &&
                    reply.find("\"error\"") != std::string::npos)
                    return true;
            return false;
        },
        10000))
        << ::testing::PrintToString(replies);

    const auto counted = [&](const char* kind) {
        const std::string status = FBroker->Retained("ondrix/hub/status");
        const std::string key = std::string("\"") + kind + "\": ";
        const std::size_t at = status.find(key);
        return at == std::string::npos ? 0 : std::atoll(status.c_str() + at + key.size());
    };
    for (const char* kind :
         {"malformed_json", "unknown_topic", "ahead_of_clock", "unasked_backfill", "above_rate"})
        EXPECT_TRUE(WaitUntil([&] { return counted(kind) >= 1; }, 30000))
            << kind << ": " << FBroker->Retained("ondrix/hub/status");
    EXPECT_GE(counted("malformed_json"), 2);
    // Logged once per kind, however often it came.
    const std::string log = Text("hub.err");
    for (const char* text :
         {"Dropped malformed JSON", "Dropped unknown topic", "Dropped a reading stamped ahead"}) {
        std::size_t count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << text << " in:\n" << log;
    }

    // Nothing crashed, and the victim's rows are still exactly its files.
    EXPECT_TRUE(FHubs.at("hub")->Running());
    EXPECT_TRUE(victim.Monitor->Running());
    EXPECT_EQ(Verify(victim), 0) << Text("hub-run.out");
    StopHub("hub");
}

TEST_F(HubFleetTest, TwoHubsShareTheSitesAndOneKilledLosesNothing) {
    StartHub("hubA", "hubs");
    StartHub("hubB", "hubs");
    std::vector<THubSite*> sites;
    for (const char* name : {"site1", "site2", "site3"}) {
        sites.push_back(&Site(name));
        StartLive(*sites.back(), {"--rate", "20", "--packets", "300"});
    }
    // Killed while readings flow, with some of them taken but not yet written.
    ASSERT_TRUE(Recorded(*sites[0], 100, 30000));
    KillHub("hubA");
    for (THubSite* site : sites)
        ASSERT_TRUE(Recorded(*site, 300, 60000)) << site->Prefix;
    for (THubSite* site : sites)
        EXPECT_TRUE(BecomesEqual(*site, 90000)) << site->Prefix;
    StopHub("hubB");
}

// Slow: each outage lasts 20 s, and the sites are checked after each recovery. After the
// broker's outage the monitors send what they queued meanwhile in one burst, far above
// the rate the hub learned: it must pass (or, if cut, be fetched from the files). A
// monitor back before the hub sends its burst to nobody, and is paused at once: the hub
// must fetch those readings without a later one that reveals them.
// Readings that reached a monitor in one read share a time stamp and are stored once;
// Verify counts those repeats as equal.
TEST_F(HubFleetTest, OutageOfBrokerHubAndDatabaseLeavesTheDatabaseEqualToTheFiles) {
    StartHub("hub");
    std::vector<THubSite*> sites;
    for (const char* name : {"site1", "site2", "site3"}) {
        sites.push_back(
            &Site(name, std::string(name) == "site3" ? "Readings Batch Seconds=1\r\n" : ""));
        StartLive(*sites.back(), {"--rate", "10", "--voltage"});
    }
    // Pauses the simulators until every file stops growing, compares each site with the
    // database, and lets the readings flow again.
    const auto equalAfter = [&](const std::string& outage) {
        for (THubSite* site : sites)
            site->Sim->Signal(SIGUSR1);
        for (THubSite* site : sites) {
            std::size_t last = 0;
            WaitUntil(
                [&] {
                    const std::size_t now = HourlyLineCount(*site);
                    const bool still = now == last;
                    last = now;
                    return still;
                },
                10000);
        }
        // A request the hub sends before a site is back goes unanswered and is asked again
        // half a minute later; under a sanitizer all of it runs a few times slower.
        for (THubSite* site : sites)
            EXPECT_TRUE(BecomesEqual(*site, 180000)) << site->Prefix << " after " << outage;
        for (THubSite* site : sites)
            site->Sim->Signal(SIGUSR2);
    };
    const auto away = [] { std::this_thread::sleep_for(std::chrono::seconds(20)); };
    for (THubSite* site : sites)
        ASSERT_TRUE(Recorded(*site, 50, 30000));

    FBroker->Stop();
    away();
    FBroker->Start();
    equalAfter("the broker's outage");
    // The queued burst was taken live, not cut and fetched again.
    EXPECT_EQ(Text("hub.err").find("above its rate"), std::string::npos) << Text("hub.err");

    KillHub("hub");
    away();
    StartHub("hub");
    equalAfter("the hub's outage");

    FDb.Cluster().Stop();
    away();
    FDb.Cluster().Start();
    equalAfter("the database's outage");
    StopHub("hub");
}
