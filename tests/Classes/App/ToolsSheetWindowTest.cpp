// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own: a click on deck 1's tools button
// flips in the tools sheet with its tabs, a click on the EQ tab shows the EQ
// page, and a drag of the low band moves its knob to the bottom of its art.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "tests/Classes/App/DeckToolsWindow.h"

namespace {

using mixlo::test::AppWindow;

using mixlo::test::kToolsX;
using mixlo::test::kToolsY;

// The sheet takes the record player's place at (0, 36) in deck 1's view,
// which starts at (0, 60) in the window; its tool bar is 36 points high; the
// low band's art is at (66, 44, 40, 180) in the EQ page.
constexpr double kArtX = 66, kArtTop = 60 + 36 + 36 + 44, kArtHeight = 180;
constexpr std::array<int, 3> kKnob{0xD9, 0xDE, 0xE7};

bool isKnob(const std::array<int, 3>& c) {
    return std::abs(c[0] - kKnob[0]) + std::abs(c[1] - kKnob[1]) + std::abs(c[2] - kKnob[2]) <= 9;
}

TEST(ToolsSheetWindow, TheToolsButtonFlipsInTheSheetAndTheEQPageMovesItsLowBand) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    AppWindow app(folder);
    ASSERT_TRUE(app.start()) << app.output();

    app.click(kToolsX, kToolsY);
    for (const char* tab : {"TEMPO", "FX", "LOOP"}) EXPECT_TRUE(app.waitForRun(tab)) << tab << app.output();
    auto eq = app.waitForRun("EQ");
    ASSERT_TRUE(eq) << app.output();
    app.click(eq->midX(), eq->midY());
    ASSERT_TRUE(app.waitForRun("LOW")) << app.output();

    // At 0.5 the knob stands in the middle of the art; dragged well below, at its bottom.
    const double middle = kArtTop + kArtHeight / 2, bottom = kArtTop + kArtHeight - 10;
    const int probeX = int(kArtX + 20 + 6);
    EXPECT_TRUE(mixlo::test::waitFor([&] { return isKnob(app.capture().rgb(probeX, int(middle - 5))); }, 10.0));
    app.drag(kArtX + 20, middle, kArtX + 20, middle + 150);
    EXPECT_TRUE(mixlo::test::waitFor([&] { return isKnob(app.capture().rgb(probeX, int(bottom - 5))); }, 10.0));
    EXPECT_FALSE(isKnob(app.capture().rgb(probeX, int(middle - 5))));
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace
