/*
 * Checks KeepOnScreens against a table of frames. A frame that shows enough on one of the given
 * screens stays where it is. Any other frame is moved into the primary screen's available area,
 * and shrunk to that area when it is larger.
 */
#include "WindowPlacement.h"

#include <gtest/gtest.h>

TEST(WindowPlacementTest, BoundsOnAScreenStayAndOthersMoveOntoThePrimaryOne) {
    const QRect primary(0, 0, 1280, 1024);
    const QRect primaryArea(0, 0, 1280, 994); // a panel along the bottom
    const QRect right(1280, 0, 1920, 1080);
    const QList<QRect> twoScreens{primary, right};
    struct {
        const char* name;
        QRect frame;
        QList<QRect> screens;
        QRect expected;
    } cases[] = {
        {"on the primary screen", {60, 50, 700, 560}, twoScreens, {60, 50, 700, 560}},
        {"on the second screen", {2000, 100, 700, 560}, twoScreens, {2000, 100, 700, 560}},
        {"title strip 100 pixels on screen", {1180, 50, 700, 560}, {primary}, {1180, 50, 700, 560}},
        {"second screen unplugged", {2000, 100, 700, 560}, {primary}, {580, 100, 700, 560}},
        {"title strip 99 pixels on screen", {1181, 50, 700, 560}, {primary}, {580, 50, 700, 560}},
        {"above every screen", {60, -300, 700, 560}, twoScreens, {60, 0, 700, 560}},
        {"title half above the screen", {60, -10, 700, 560}, twoScreens, {60, -10, 700, 560}},
        {"below every screen", {60, 1100, 700, 560}, twoScreens, {60, 434, 700, 560}},
        {"left of every screen", {-900, 50, 700, 560}, twoScreens, {0, 50, 700, 560}},
        {"larger than the primary area", {5000, 0, 1600, 1200}, {primary}, {0, 0, 1280, 994}},
    };
    // For example, a 700-wide frame at x 1181 shows only 99 of the primary's 1280 columns, so it
    // moves to 1280 - 700 = 580. A frame below every screen gets y 994 - 560 = 434, which is the
    // area's bottom less its height.
    for (const auto& c : cases)
        EXPECT_EQ(KeepOnScreens(c.frame, c.screens, primaryArea), c.expected) << c.name;
}
