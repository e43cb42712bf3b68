/*
 * Tests the debug window: the static rule that places it beside the main window, its hidden start
 * with a read-only memo that tracks the window size, and that showing it applies the placement
 * rule to its parent's outer frame.
 */
#include "Debug.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

TEST(DebugTest, PlacedLeftOfTheMainWindowWhenThereIsRoomElseAtItsRightEdge) {
    struct {
        QRect main;
        int debugWidth;
        QPoint expected;
    } cases[] = {
        {{100, 50, 600, 500}, 261, {700, 60}}, // no room on the left: the right edge
        {{400, 50, 600, 500}, 261, {139, 60}}, // room: left of it
        {{261, 0, 600, 500}, 261, {861, 10}},  // exactly the width is not room enough
        {{262, 0, 600, 500}, 261, {1, 10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfrmDebug::PlaceBeside(c.main, c.debugWidth), c.expected)
            << c.main.left() << " / " << c.debugWidth;
}

TEST(DebugTest, StartsHiddenWithAReadOnlyMemoThatFollowsTheWindowSize) {
    QWidget main;
    TfrmDebug debug(&main);
    EXPECT_FALSE(debug.isVisible());
    EXPECT_EQ(debug.windowTitle(), "Debug");
    EXPECT_TRUE(debug.Memo1->isReadOnly());
    debug.show();
    debug.resize(300, 400);
    const QSize outer = debug.frameGeometry().size();
    // The outer frame includes the window decorations, so the memo's size follows the frame: 10
    // less in width and 37 less in height.
    EXPECT_EQ(debug.Memo1->geometry(), QRect(1, 8, outer.width() - 10, outer.height() - 37));
    EXPECT_GE(debug.Memo1->width(), 290);
    debug.hide();
}

TEST(DebugTest, ShowingMovesItBesideTheMainWindow) {
    QWidget main;
    main.setGeometry(400, 100, 300, 300);
    TfrmDebug debug(&main);
    debug.show();
    // Placement is reckoned from the main window's outer frame, not its client area.
    const QRect mainFrame = main.frameGeometry();
    EXPECT_EQ(debug.frameGeometry().topLeft(),
              TfrmDebug::PlaceBeside(mainFrame, debug.frameGeometry().width()));
    debug.hide();
}
