// The shared MQTT client's subscriptions against a real broker on loopback: messages on
// the subscribed topics reach the receiver, others do not, and after the broker was away
// the client subscribes again by itself.
#include "MqttClient.h"
#include "TempDir.h"
#include "TestBroker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

class TCountingHooks : public TMqttSessionHooks {
public:
    void Connected(TMqttConnection&, bool) override { ++FConnections; }
    void Closing(TMqttConnection&) override {}
    std::atomic<int> FConnections{0};
};

class TInbox {
public:
    void Take(const std::string& topic, const std::string& payload) {
        const std::lock_guard lock(FMutex);
        FMessages.push_back(topic + " " + payload);
    }
    std::vector<std::string> Messages() const {
        const std::lock_guard lock(FMutex);
        return FMessages;
    }
    bool Has(const std::string& message) const {
        const std::vector<std::string> all = Messages();
        return std::find(all.begin(), all.end(), message) != all.end();
    }

private:
    mutable std::mutex FMutex;
    std::vector<std::string> FMessages;
};

} // namespace

TEST(MqttClientSubscribe, SubscribedMessagesArriveAlsoAfterTheBrokerCameBack) {
    TTempDir dir;
    std::filesystem::create_directories(dir.File("broker"));
    TTestBroker broker(dir.File("broker"));
    broker.Start();

    TMqttClientSettings settings;
    settings.Host = "127.0.0.1";
    settings.Port = broker.Port();
    settings.KeepAliveSeconds = 5;
    TCountingHooks hooks;
    TInbox inbox;
    TMqttClient client(settings, hooks);
    client.Subscribe(
        {"site/a/backfill/request", "site/b/#"},
        [&](const std::string& topic, const std::string& payload) { inbox.Take(topic, payload); });
    client.Start();
    ASSERT_TRUE(WaitUntil([&] { return hooks.FConnections == 1; }, 10000));
    // The subscription is in place once a message comes through; until then, ask again.
    ASSERT_TRUE(WaitUntil(
        [&] {
            broker.Publish("site/a/backfill/request", R"({"id": "1"})");
            return inbox.Has(R"(site/a/backfill/request {"id": "1"})");
        },
        10000));
    broker.Publish("site/a/reading", "not subscribed");
    broker.Publish("site/b/deep/topic", "wildcard");
    ASSERT_TRUE(WaitUntil([&] { return inbox.Has("site/b/deep/topic wildcard"); }, 10000));
    for (const std::string& m : inbox.Messages())
        EXPECT_EQ(m.find("site/a/reading"), std::string::npos) << m;

    // The broker goes away and comes back; its clean session knows no subscription.
    broker.Stop();
    broker.Start();
    ASSERT_TRUE(WaitUntil([&] { return hooks.FConnections == 2; }, 30000));
    EXPECT_TRUE(WaitUntil(
        [&] {
            broker.Publish("site/b/x", "again");
            return inbox.Has("site/b/x again");
        },
        10000));
    client.Stop();
}
