/*
 * Checks that a topic's site prefix and message kind follow from the topic text and the configured
 * patterns alone. It also checks that the core subscribes below each pattern. THubTopics is built
 * from a semicolon-separated pattern list, and Match splits a topic into prefix and kind.
 */
#include "HubTopics.h"
#include "HubCore.h"

#include <gtest/gtest.h>

namespace {

TEST(HubTopicsTest, PrefixAndKindComeFromTheTopicAlone) {
    // Patterns are separated by semicolons, and the spaces around them are dropped. A + in a
    // pattern matches one level, such as the site name.
    const THubTopics topics(" ondrix/+ ; plant/+/grid;fixed/site");
    // A known last segment gives a kind. The backfill request, active, the hub status and the
    // incidents topic are Ignored. A hub prefix, a missing or empty level, an extra level, a
    // pattern mismatch or a different letter case gives Unknown.
    const std::vector<std::tuple<const char*, const char*, THubTopicKind>> cases = {
        {"ondrix/site1/reading", "ondrix/site1", THubTopicKind::Reading},
        {"ondrix/site1/readings", "ondrix/site1", THubTopicKind::Readings},
        {"ondrix/site1/status", "ondrix/site1", THubTopicKind::Status},
        {"ondrix/site1/event", "ondrix/site1", THubTopicKind::Event},
        {"ondrix/site1/backfill/readings", "ondrix/site1", THubTopicKind::BackfillReadings},
        {"ondrix/site1/backfill/request", "ondrix/site1", THubTopicKind::Ignored},
        {"ondrix/site1/active", "ondrix/site1", THubTopicKind::Ignored},
        {"plant/north/grid/reading", "plant/north/grid", THubTopicKind::Reading},
        {"fixed/site/event", "fixed/site", THubTopicKind::Event},
        {"ondrix/hub/status", "", THubTopicKind::Ignored},
        {"ondrix/incidents", "", THubTopicKind::Ignored},
        {"ondrix/hub/reading", "ondrix/hub", THubTopicKind::Unknown},
        {"ondrix/site1", "", THubTopicKind::Unknown},
        {"ondrix//reading", "", THubTopicKind::Unknown},
        {"ondrix/site1/reading/x", "ondrix/site1", THubTopicKind::Unknown},
        {"plant/north/water/reading", "", THubTopicKind::Unknown},
        {"fixed/other/reading", "", THubTopicKind::Unknown},
        {"Ondrix/site1/reading", "", THubTopicKind::Unknown},
    };
    for (const auto& [topic, prefix, kind] : cases) {
        const THubTopic match = topics.Match(topic);
        EXPECT_EQ(match.Kind, kind) << topic;
        // The prefix is only checked for kinds that belong to a site, since Unknown and Ignored
        // topics may carry a partial prefix or none.
        if (kind != THubTopicKind::Unknown && kind != THubTopicKind::Ignored) {
            EXPECT_EQ(match.Prefix, prefix) << topic;
        }
    }
}

TEST(HubTopicsTest, SubscribesBelowEveryPattern) {
    // TNoStore does nothing, so that a THubCore can be built without a database just to read its
    // subscription filters.
    class TNoStore : public THubStore {
        void SaveSite(const std::string&, const THubSiteStatus&, THubTimeMs) override {}
        void AddReadings(const std::string&, const std::vector<THubReading>&) override {}
        void AddEvent(const std::string&, const THubEvent&) override {}
        void SaveIncident(const THubIncident&) override {}
        std::size_t Flush() override { return 0; }
        std::size_t Pending() const override { return 0; }
        std::vector<THubRange> CompleteRanges(const std::string&) override { return {}; }
        void SaveCompleteRanges(const std::string&, const std::vector<THubRange>&) override {}
        std::optional<THubTimeMs> NewestReading(const std::string&) override { return {}; }
        void SaveGapState(const std::string&, const std::vector<THubRange>&, bool) override {}
    } store;
    THubOptions options;
    // Empty entries between semicolons add no filter. Each pattern gets a trailing multi-level
    // wildcard so that every topic below it is received.
    options.TopicPrefixes = "ondrix/+;plant/+/grid;;";
    const THubCore core(store, options);
    EXPECT_EQ(core.SubscriptionFilters(),
              (std::vector<std::string>{"ondrix/+/#", "plant/+/grid/#"}));
}

} // namespace
