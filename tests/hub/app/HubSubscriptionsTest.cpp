/*
 * Checks HubSubscriptionFilters. Without a share group, the core filters are returned unchanged.
 * With a group, each prefix's reading and readings topics go under "$share/<group>/", so the hubs
 * of the group split them, while event, status and backfill/readings stay unshared and reach every
 * hub.
 */
#include "HubSubscriptions.h"

#include <gtest/gtest.h>

TEST(HubSubscriptionsTest, WithoutAGroupTheCoreFiltersStayAsTheyAre) {
    EXPECT_EQ(HubSubscriptionFilters({"ondrix/+/#", "lab/+/#"}, {"ondrix/+", "lab/+"}, ""),
              (std::vector<std::string>{"ondrix/+/#", "lab/+/#"}));
}

TEST(HubSubscriptionsTest, AGroupSharesTheReadingsOnly) {
    EXPECT_EQ(
        HubSubscriptionFilters({"ondrix/+/#", "lab/+/#"}, {"ondrix/+", "lab/+"}, "hubs"),
        (std::vector<std::string>{"$share/hubs/ondrix/+/reading", "$share/hubs/ondrix/+/readings",
                                  "ondrix/+/event", "ondrix/+/status", "ondrix/+/backfill/readings",
                                  "$share/hubs/lab/+/reading", "$share/hubs/lab/+/readings",
                                  "lab/+/event", "lab/+/status", "lab/+/backfill/readings"}));
}
