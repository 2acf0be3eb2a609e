// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own: deck 1's tools sheet, its LOOP
// tab showing the auto loop page with the deck's loop length, and further
// clicks on the tab moving on to the bounce loops and the loop pad.
#include <gtest/gtest.h>

#include "tests/Classes/App/DeckToolsWindow.h"

namespace {

using mixlo::test::AppWindow;

using mixlo::test::kToolsX;
using mixlo::test::kToolsY;

TEST(LoopingToolWindow, TheLoopTabShowsTheAutoLoopPageAndMovesOnThroughItsPages) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    AppWindow app(folder);
    ASSERT_TRUE(app.start()) << app.output();
    app.click(kToolsX, kToolsY);
    auto loop = app.waitForRun("LOOP");
    ASSERT_TRUE(loop) << app.output();
    app.click(loop->midX(), loop->midY());
    EXPECT_TRUE(app.waitForRun("4 BEATS")) << app.output();
    EXPECT_TRUE(app.waitForRun("AUTO LOOP"));
    app.click(loop->midX(), loop->midY());
    EXPECT_TRUE(app.waitForRun("1/16")) << "the bounce loops";
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace
