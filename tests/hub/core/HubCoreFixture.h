#pragma once
// Drives a THubCore on a fake clock, with the store in memory and simulated sites that
// answer backfill requests from their files.
#include "FakeHubStore.h"
#include "HubCore.h"
#include "IsoTime.h"
#include "SimSite.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

class THubCoreFixture : public testing::Test {
protected:
    static constexpr THubTimeMs T0 = 1797242400000; // 2026-12-14T10:00:00Z
    static constexpr THubTimeMs TickMs = 50;

    TFakeHubStore Store;
    THubOptions Options;
    std::unique_ptr<THubCore> Core;
    // A second hub on the same broker and database, when a test starts one.
    TFakeHubStore StoreB;
    std::unique_ptr<THubCore> CoreB;
    THubTimeMs Now = T0;
    // Everything the core published, in order.
    std::vector<THubOutMessage> Published;
    std::vector<std::string> Logged;
    std::map<std::string, TSimSite*> Sites;
    // Requests are answered by the simulated sites while this is on.
    bool Answering = true;
    bool BrokerUp = true;

    void MakeCore() {
        Core = std::make_unique<THubCore>(Store, Options);
        Core->Start(Now);
        if (BrokerUp)
            Core->OnBrokerConnected(Now);
    }

    void Add(TSimSite& site) { Sites[site.Prefix] = &site; }

    void Send(const std::string& topic, const std::string& payload) {
        if (Core)
            Core->OnMessage(topic, payload, Now);
        if (CoreB)
            CoreB->OnMessage(topic, payload, Now);
    }

    void Tick() {
        if (Core) // else the hub is down
            TickOne(*Core);
        if (CoreB)
            TickOne(*CoreB);
    }

    void TickOne(THubCore& core) {
        for (THubOutMessage& message : core.Tick(Now)) {
            Published.push_back(message);
            if (!Answering || !BrokerUp || !message.Topic.ends_with("/backfill/request"))
                continue;
            const std::string prefix = message.Topic.substr(
                0, message.Topic.size() - std::string("/backfill/request").size());
            if (auto it = Sites.find(prefix); it != Sites.end())
                for (const std::string& reply : it->second->Answer(message.Payload))
                    Send(prefix + "/backfill/readings", reply);
        }
        for (std::string& line : core.TakeLog())
            Logged.push_back(std::move(line));
    }

    // Time passes in ticks.
    void Wait(THubTimeMs ms) {
        const THubTimeMs end = Now + ms;
        while (Now < end) {
            Now = std::min(end, Now + TickMs);
            Tick();
        }
    }

    // count readings of each site, one per periodMs; delivered only when deliver is true
    // (else the site writes them to its files only).
    void Live(std::initializer_list<TSimSite*> sites, int count, bool deliver = true,
              THubTimeMs periodMs = 1000) {
        for (int i = 0; i < count; ++i) {
            Wait(periodMs);
            for (TSimSite* site : sites) {
                const std::string payload = site->Record(Now);
                if (deliver && BrokerUp)
                    Send(site->Prefix + "/reading", payload);
            }
        }
    }

    void BrokerLost() {
        BrokerUp = false;
        Core->OnBrokerLost(Now);
    }

    // The broker is back: the core hears of it, then the retained statuses arrive.
    void BrokerBack(std::initializer_list<TSimSite*> sites) {
        BrokerUp = true;
        Core->OnBrokerConnected(Now);
        for (TSimSite* site : sites)
            Send(site->Prefix + "/status", site->Status(true));
    }

    std::vector<THubRange> Requests(const std::string& prefix) const {
        std::vector<THubRange> ranges;
        for (const THubOutMessage& message : Published) {
            if (message.Topic != prefix + "/backfill/request")
                continue;
            const auto json = ReadJson(message.Payload);
            ranges.push_back(
                {*ParseIsoUtcMs(json->Find("from")->Text), *ParseIsoUtcMs(json->Find("to")->Text)});
        }
        return ranges;
    }

    // The payload of the newest backfill request to the site ("" when none).
    std::string LastRequest(const std::string& prefix) const {
        for (auto it = Published.rbegin(); it != Published.rend(); ++it)
            if (it->Topic == prefix + "/backfill/request")
                return it->Payload;
        return {};
    }

    // The store holds exactly the site's files, texts included.
    void ExpectStoreEqualsFiles(const TSimSite& site) {
        ASSERT_EQ(Store.Times(site.Prefix), site.FileTimes()) << site.Prefix;
        for (const THubReading& row : site.Files) {
            THubReading stored = Store.Committed[site.Prefix][row.TimeMs];
            stored.Seq.reset();
            EXPECT_EQ(stored, row) << FormatIsoUtcMs(row.TimeMs);
        }
    }
};
