// The hub's broker loop against a real mosquitto: what it subscribes to arrives in order,
// the link comes back after the broker was away, the will and the last words are left as
// they should be, and hubs of one share group split the sites' messages between them.
#include "HubMqttLoop.h"
#include "HubSubscriptions.h"
#include "TempDir.h"
#include "TestBroker.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

struct TReceived {
    std::vector<std::pair<std::string, std::string>> Messages;
    int Connected = 0;
    int Lost = 0;
    std::vector<std::string> Notes;
};

std::unique_ptr<THubMqttLoop> MakeLoop(const TTestBroker& broker, TReceived& received,
                                       std::vector<std::string> filters,
                                       const std::string& will = "") {
    TMqttClientSettings settings;
    settings.Host = "127.0.0.1";
    settings.Port = broker.Port();
    settings.KeepAliveSeconds = 5;
    if (!will.empty()) {
        settings.WillTopic = "ondrix/hub/status";
        settings.WillPayload = will;
    }
    THubMqttLoop::THooks hooks;
    hooks.Received = [&received](const std::string& topic, std::string_view payload) {
        received.Messages.emplace_back(topic, std::string(payload));
    };
    hooks.Connected = [&received] { ++received.Connected; };
    hooks.Lost = [&received] { ++received.Lost; };
    hooks.Note = [&received](const std::string& line) { received.Notes.push_back(line); };
    auto loop = std::make_unique<THubMqttLoop>(settings, std::move(filters), hooks);
    loop->Start();
    return loop;
}

std::vector<std::string> Payloads(const TReceived& received, const std::string& topic) {
    std::vector<std::string> payloads;
    for (const auto& m : received.Messages)
        if (m.first == topic)
            payloads.push_back(m.second);
    return payloads;
}

// Turns the loops until condition holds; false after timeoutMs.
template <class F>
bool TurnUntil(std::initializer_list<THubMqttLoop*> loops, F condition, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        for (THubMqttLoop* loop : loops)
            loop->Turn(20);
        if (condition())
            return true;
    }
    return false;
}

// A message published through the loop itself once it is subscribed: it comes back only
// when the subscription is in place, so the test knows when to start.
bool Subscribed(THubMqttLoop& loop, TReceived& received, const std::string& topic) {
    return TurnUntil(
        {&loop},
        [&] {
            loop.Publish(topic, "ready", 0, false);
            for (const auto& m : received.Messages)
                if (m.first == topic)
                    return true;
            return false;
        },
        10000);
}

} // namespace

TEST(HubMqttLoopTest, DeliversInOrderAndComesBackAfterTheBrokerWasAway) {
    TTempDir dir;
    TTestBroker broker(dir.Path().string());
    broker.Start();
    TReceived received;
    auto loop = MakeLoop(broker, received, {"ondrix/+/reading", "ondrix/+/status"});
    ASSERT_TRUE(Subscribed(*loop, received, "ondrix/s1/status"));
    EXPECT_EQ(received.Connected, 1);

    for (int i = 1; i <= 300; ++i)
        loop->Publish("ondrix/s1/reading", std::to_string(i), 1, false);
    loop->Publish("ondrix/s1/event", "not subscribed", 1, false);
    ASSERT_TRUE(TurnUntil(
        {loop.get()}, [&] { return Payloads(received, "ondrix/s1/reading").size() >= 300; },
        10000));
    const std::vector<std::string> readings = Payloads(received, "ondrix/s1/reading");
    ASSERT_EQ(readings.size(), 300u);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(readings[i], std::to_string(i + 1));
    EXPECT_TRUE(Payloads(received, "ondrix/s1/event").empty());

    broker.Stop();
    ASSERT_TRUE(TurnUntil(
        {loop.get()}, [&] { return received.Lost == 1; }, 10000));
    EXPECT_FALSE(loop->IsConnected());
    EXPECT_FALSE(loop->Publish("ondrix/s1/reading", "while away", 1, false));
    broker.Start();
    ASSERT_TRUE(TurnUntil(
        {loop.get()}, [&] { return received.Connected == 2; }, 15000));
    received.Messages.clear();
    ASSERT_TRUE(Subscribed(*loop, received, "ondrix/s2/status")) << "subscribed again";
    bool toldLost = false, toldBack = false;
    for (const std::string& note : received.Notes) {
        toldLost |= note.find("cannot reach 127.0.0.1:" + std::to_string(broker.Port())) !=
                    std::string::npos;
        toldBack |= note.find("connected to") != std::string::npos;
    }
    EXPECT_TRUE(toldLost && toldBack) << ::testing::PrintToString(received.Notes);
}

TEST(HubMqttLoopTest, TheWillIsLeftWhenTheHubDiesAndTheLastWordsWhenItCloses) {
    TTempDir dir;
    TTestBroker broker(dir.Path().string());
    broker.Start();
    {
        TReceived received;
        auto loop = MakeLoop(broker, received, {"ondrix/+/status"}, R"({"state":"offline"})");
        ASSERT_TRUE(Subscribed(*loop, received, "ondrix/s1/status"));
        loop->Publish("ondrix/hub/status", R"({"state":"online"})", 1, true);
        ASSERT_TRUE(TurnUntil(
            {loop.get()},
            [&] { return broker.Retained("ondrix/hub/status") == R"({"state":"online"})"; },
            10000));
        // Gone without a goodbye, as a killed hub goes: the broker sends the will.
    }
    EXPECT_TRUE(WaitUntil(
        [&] { return broker.Retained("ondrix/hub/status") == R"({"state":"offline"})"; }, 10000));

    TReceived received;
    auto loop = MakeLoop(broker, received, {"ondrix/+/status"}, R"({"state":"died"})");
    ASSERT_TRUE(Subscribed(*loop, received, "ondrix/s1/status"));
    loop->Close("ondrix/hub/status", R"({"state":"offline","clean":true})");
    loop.reset();
    // A clean stop: the last words stay, the will is not sent over them. Close returns once
    // the broker acknowledged them; a will would follow the dropped link at once, so a fresh
    // subscriber started after it sees either.
    EXPECT_EQ(broker.Retained("ondrix/hub/status"), R"({"state":"offline","clean":true})");
}

TEST(HubMqttLoopTest, HubsOfOneShareGroupSplitTheReadingsAndEachSeesStatusAndEvents) {
    TTempDir dir;
    TTestBroker broker(dir.Path().string());
    broker.Start();
    broker.Publish("ondrix/s1/status", R"({"state":"online","run":"r1"})");
    // The retained status must reach both; mosquitto_pub above sent it without retain.
    {
        TReceived none;
        auto publisher = MakeLoop(broker, none, {"x/+/status"});
        ASSERT_TRUE(Subscribed(*publisher, none, "x/p/status"));
        publisher->Publish("ondrix/s1/status", R"({"state":"online","run":"r1"})", 1, true);
        publisher->Close("x/p/status", "done");
    }
    const std::vector<std::string> filters =
        HubSubscriptionFilters({"ondrix/+/#"}, {"ondrix/+"}, "hubs");
    ASSERT_EQ(filters.front(), "$share/hubs/ondrix/+/reading");
    TReceived a, b;
    auto hubA = MakeLoop(broker, a, filters);
    auto hubB = MakeLoop(broker, b, filters);
    const auto statusCount = [](const TReceived& r) {
        int n = 0;
        for (const auto& m : r.Messages)
            n += m.first == "ondrix/s1/status" && m.second.find("r1") != std::string::npos;
        return n;
    };
    ASSERT_TRUE(TurnUntil(
        {hubA.get(), hubB.get()}, [&] { return statusCount(a) >= 1 && statusCount(b) >= 1; },
        10000))
        << "each hub got the retained status";

    a.Messages.clear();
    b.Messages.clear();
    const int count = 400;
    for (int i = 1; i <= count; ++i)
        hubA->Publish("ondrix/s1/reading", std::to_string(i), 1, false);
    const auto readings = [](const TReceived& r) {
        std::vector<int> seen;
        for (const auto& m : r.Messages)
            if (m.first == "ondrix/s1/reading")
                seen.push_back(std::stoi(m.second));
        return seen;
    };
    ASSERT_TRUE(TurnUntil(
        {hubA.get(), hubB.get()}, [&] { return readings(a).size() + readings(b).size() >= count; },
        10000));
    TurnUntil(
        {hubA.get(), hubB.get()}, [] { return false; }, 300); // no late doubles
    std::vector<int> all = readings(a);
    const std::vector<int> fromB = readings(b);
    EXPECT_FALSE(all.empty());
    EXPECT_FALSE(fromB.empty());
    all.insert(all.end(), fromB.begin(), fromB.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), static_cast<std::size_t>(count)) << "each reading went to one hub";
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(all[i], i + 1);

    // An event reaches every hub: each groups the whole fleet's events into incidents.
    hubA->Publish("ondrix/s1/event", "step", 1, false);
    EXPECT_TRUE(TurnUntil(
        {hubA.get(), hubB.get()},
        [&] {
            return Payloads(a, "ondrix/s1/event").size() == 1 &&
                   Payloads(b, "ondrix/s1/event").size() == 1;
        },
        10000));
}

// A hub that waits for its database longer than the keep-alive keeps its link: the
// network is served while the hub's own loop is busy, and what arrived meanwhile waits.
TEST(HubMqttLoopTest, AHubBusyLongerThanTheKeepAliveKeepsItsLinkAndItsMessages) {
    TTempDir dir;
    TTestBroker broker(dir.Path().string());
    broker.Start();
    TReceived received, sent;
    auto hub = MakeLoop(broker, received, {"ondrix/+/reading"});
    auto site = MakeLoop(broker, sent, {"x/+/status"});
    ASSERT_TRUE(Subscribed(*hub, received, "ondrix/s0/reading"));
    ASSERT_TRUE(Subscribed(*site, sent, "x/s/status"));
    received.Messages.clear();
    // Keep-alive 5 s: a client silent for 7.5 s is dropped by the broker.
    const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::seconds(9);
    for (int i = 1; std::chrono::steady_clock::now() < busyUntil; ++i) {
        site->Publish("ondrix/s1/reading", std::to_string(i), 0, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    site->Publish("ondrix/s1/reading", "last", 1, false);
    ASSERT_TRUE(TurnUntil(
        {hub.get()},
        [&] {
            const std::vector<std::string> p = Payloads(received, "ondrix/s1/reading");
            return !p.empty() && p.back() == "last";
        },
        10000));
    EXPECT_EQ(received.Lost, 0);
    EXPECT_EQ(received.Connected, 1);
    const std::vector<std::string> p = Payloads(received, "ondrix/s1/reading");
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        ASSERT_EQ(p[i], std::to_string(i + 1)) << "nothing lost, nothing out of order";
}
