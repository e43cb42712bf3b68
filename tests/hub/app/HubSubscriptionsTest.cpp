#include "HubSubscriptions.h"

#include <gtest/gtest.h>

TEST(HubSubscriptionsTest, WithoutAGroupTheFiltersStayAsTheyAre) {
    EXPECT_EQ(HubSubscriptionFilters({"ondrix/+/#", "lab/+/#"}, {"ondrix/+", "lab/+"}, ""),
              (std::vector<std::string>{"ondrix/+/#", "lab/+/#"}));
}

TEST(HubSubscriptionsTest, AGroupSharesEveryFilterAndStillSeesEachRetainedStatus) {
    EXPECT_EQ(HubSubscriptionFilters({"ondrix/+/#", "lab/+/#"}, {"ondrix/+", "lab/+"}, "hubs"),
              (std::vector<std::string>{"$share/hubs/ondrix/+/#", "$share/hubs/lab/+/#",
                                        "ondrix/+/status", "lab/+/status"}));
}
