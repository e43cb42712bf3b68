// Events of one kind at several sites become one grid-wide incident; one site's event
// while the others are quiet is local; voltage events are only stored.
#include "HubCoreFixture.h"
#include "IncidentGrouper.h"
#include "JsonReader.h"

namespace {

// Starts a hub with three online sites and gives helpers to send events and read back the
// incidents the hub publishes.
class HubCoreIncidentTest : public THubCoreFixture {
protected:
    // The order matters: tests compare an incident's site list to this vector as is.
    std::vector<std::string> Prefixes = {"ondrix/site1", "ondrix/site2", "ondrix/site3"};

    // Each site needs an online status first, because a site only counts toward sites_online once
    // its status has arrived.
    void SetUp() override {
        MakeCore();
        for (const std::string& prefix : Prefixes)
            Send(prefix + "/status", "{\"state\": \"online\", \"run\": \"r\"}");
    }

    // Only "time" depends on startMs; the date, start and stop texts are fixed and 4 s apart. The
    // type is pasted in unescaped, so it must not contain a quote.
    void Event(const std::string& prefix, THubTimeMs startMs, const std::string& type) {
        Send(prefix + "/event", "{\"date\": \"12/14/26\", \"start\": \"10:00:05\", \"stop\": "
                                "\"10:00:09\", \"delta_f\": -0.041, \"slope\": -0.0083, "
                                "\"type\": \"" +
                                    type + "\", \"time\": \"" + FormatIsoUtcMs(startMs) + "\"}");
    }

    // Each incident on "ondrix/incidents" must be published at QoS 1. Payloads are parsed in
    // publication order.
    std::vector<TJsonValue> Incidents() const {
        std::vector<TJsonValue> incidents;
        for (const THubOutMessage& message : Published)
            if (message.Topic == "ondrix/incidents") {
                EXPECT_EQ(message.Qos, 1);
                incidents.push_back(*ReadJson(message.Payload));
            }
        return incidents;
    }

    // Returns the site texts in the order the incident lists them.
    static std::vector<std::string> Sites(const TJsonValue& incident) {
        std::vector<std::string> sites;
        for (const TJsonValue& site : incident.Find("sites")->Items)
            sites.push_back(site.Text);
        return sites;
    }
};

// The event starts lie 3550 to 4000 ms before they arrive, because Wait(9000) runs from a start
// set 5000 ms ahead.
TEST_F(HubCoreIncidentTest, StepAtThreeSitesWithinHalfASecondIsOneGridWideIncident) {
    const THubTimeMs start = Now + 5000;
    Wait(9000);
    // Arriving in another order than they started, as resets do.
    Event("ondrix/site2", start + 450, "Delta -");
    Event("ondrix/site1", start, "Delta -");
    Event("ondrix/site3", start + 200, "Delta -");
    // Until the settle time has passed, the incident stays open and nothing is published.
    Wait(Options.IncidentSettleMs - 1000);
    EXPECT_TRUE(Incidents().empty()) << "still open: another site's event may come";
    Wait(2000);
    const std::vector<TJsonValue> incidents = Incidents();
    ASSERT_EQ(incidents.size(), 1u);
    EXPECT_EQ(Sites(incidents[0]), Prefixes);
    EXPECT_EQ(incidents[0].Find("verdict")->Text, "grid-wide");
    EXPECT_EQ(incidents[0].Find("kind")->Text, "frequency step");
    EXPECT_EQ(incidents[0].Find("start")->Text, FormatIsoUtcMs(start));
    // The stop is the latest start (site2, start + 450) plus the 4000 ms between the fixed start
    // and stop texts.
    EXPECT_EQ(incidents[0].Find("stop")->Text, FormatIsoUtcMs(start + 450 + 4000));
    ASSERT_EQ(Store.Incidents.size(), 1u);
    EXPECT_EQ(Store.Incidents[0].Sites, Prefixes);
    EXPECT_EQ(Store.Incidents[0].Verdict, THubVerdict::GridWide);
    EXPECT_EQ(Store.Events.size(), 3u);
}

// The event starts 4000 ms before it is sent, and only one of the three online sites reports it.
TEST_F(HubCoreIncidentTest, StepAtOneSiteWhileTwoAreQuietIsLocal) {
    Wait(5000);
    Event("ondrix/site2", Now - 4000, "Delta +");
    Wait(Options.IncidentSettleMs + 1000);
    const std::vector<TJsonValue> incidents = Incidents();
    ASSERT_EQ(incidents.size(), 1u);
    EXPECT_EQ(Sites(incidents[0]), std::vector<std::string>{"ondrix/site2"});
    EXPECT_EQ(incidents[0].Find("verdict")->Text, "local");
    // The count covers every online site, including the two that stayed quiet.
    EXPECT_EQ(incidents[0].Find("sites_online")->Text, "3");
}

// Over and under events group only with their own kind. Voltage types have no kind, so they make
// no incident.
TEST_F(HubCoreIncidentTest, KindsAreNotMixedAndVoltageIsNotGrouped) {
    Wait(5000);
    const THubTimeMs start = Now - 4000;
    Event("ondrix/site1", start, "Over 50.200");
    Event("ondrix/site2", start + 100, "Under 49.800");
    Event("ondrix/site3", start + 100, "Over 50.200");
    for (const std::string& prefix : Prefixes)
        Event(prefix, start, "Volt Over 253.0");
    Wait(Options.IncidentSettleMs + 1000);
    std::vector<std::pair<std::string, std::vector<std::string>>> seen;
    for (const TJsonValue& incident : Incidents())
        seen.emplace_back(incident.Find("kind")->Text, Sites(incident));
    // The test does not pin down which incident is published first, so the pairs are sorted before
    // they are compared.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                        {"over-frequency", {"ondrix/site1", "ondrix/site3"}},
                        {"under-frequency", {"ondrix/site2"}}}));
    // Six events: three frequency and three voltage.
    EXPECT_EQ(Store.Events.size(), 6u) << "voltage events are stored all the same";
}

// ApartMs is how far the second site's event starts after the first's. Incidents is how many
// incidents to expect.
struct TWindowCase {
    const char* Name;
    THubTimeMs ApartMs;
    const char* ErrorMs; // each site's published uncertainty; nullptr: none
    std::size_t Incidents;
};

class HubCoreWindowTest : public HubCoreIncidentTest,
                          public testing::WithParamInterface<TWindowCase> {};

// Without clock data, 1999 ms apart groups and 2600 does not. With 400 ms estimated error at both
// sites, 2600 groups and 2900 still does not.
TEST_P(HubCoreWindowTest, ClockUncertaintyWidensTheWindow) {
    const TWindowCase& c = GetParam();
    // Only the two sites that send events get the clock status. maximum_error_ms stays fixed at
    // 9000.
    if (c.ErrorMs != nullptr)
        for (const std::string& prefix : {Prefixes[0], Prefixes[1]})
            Send(
                prefix + "/status",
                std::string("{\"state\": \"online\", \"run\": \"r\", \"clock\": {\"synchronised\": "
                            "true, \"estimated_error_ms\": ") +
                    c.ErrorMs + ", \"maximum_error_ms\": 9000.0}}");
    Wait(10000);
    // "VT ROC" is a rate-of-change type, so these two events can group.
    Event(Prefixes[0], Now - 9000, "VT ROC");
    Event(Prefixes[1], Now - 9000 + c.ApartMs, "VT ROC");
    Wait(Options.IncidentSettleMs + 5000);
    EXPECT_EQ(Incidents().size(), c.Incidents);
}

// Spaces become underscores because gtest parameter names may only hold letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HubCoreWindowTest,
                         testing::Values(TWindowCase{"within", 1999, nullptr, 1},
                                         TWindowCase{"beyond", 2600, nullptr, 2},
                                         TWindowCase{"widened", 2600, "400.0", 1},
                                         TWindowCase{"too far even widened", 2900, "400.0", 2}),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// Voltage-prefixed types, "Step-" and unknown texts map to no kind.
TEST(IncidentKindTest, TypeTextsMapToTheirKinds) {
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
        {"Delta +", "frequency step"},
        {"Delta -", "frequency step"},
        {"Over 60.050", "over-frequency"},
        {"Under 59.950", "under-frequency"},
        {"VT ROC", "rate of change"},
        {"Volt Over 125.0", std::nullopt},
        {"Volt Under 105.0", std::nullopt},
        {"VDelta+", std::nullopt},
        {"Step-", std::nullopt},
        {"something else", std::nullopt},
    };
    for (const auto& [type, kind] : cases)
        EXPECT_EQ(IncidentKindOfType(type), kind) << type;
}

// A lone site is local even at share 1.0 with one site online. With two online, share 0.5 makes
// one site grid-wide but 1.0 does not.
TEST(IncidentGrouperTest, LoneOnlineSiteIsLocalAndShareMakesOneOfTwoGridWide) {
    for (const auto& [share, online, verdict] :
         std::vector<std::tuple<double, std::size_t, THubVerdict>>{
             {1.0, 1, THubVerdict::Local},
             {0.5, 1, THubVerdict::Local},
             {1.0, 2, THubVerdict::Local},
             {0.5, 2, THubVerdict::GridWide}}) {
        THubIncidentGrouper grouper(2000, 10000, share);
        grouper.Add({"ondrix/a", "Delta +", 1000, 3000, 0.0}, 5000);
        const auto closed = grouper.Close(20000, online);
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_EQ(closed[0].Incident.Verdict, verdict) << share << " " << online;
    }
}

// With 2000 as the first argument, c at 3000 is 1500 from b but 3000 from a. It therefore starts
// its own incident: members are not chained one to the next.
TEST(IncidentGrouperTest, ChainOfEventsIsNotOneIncident) {
    THubIncidentGrouper grouper(2000, 10000, 1.0);
    grouper.Add({"a", "Delta +", 0, 0, 0.0}, 100);
    grouper.Add({"b", "Delta +", 1500, 1500, 0.0}, 100);
    grouper.Add({"c", "Delta +", 3000, 3000, 0.0}, 100);
    const auto closed = grouper.Close(60000, 3);
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[0].Incident.Sites, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(closed[1].Incident.Sites, std::vector<std::string>{"c"});
}

} // namespace
