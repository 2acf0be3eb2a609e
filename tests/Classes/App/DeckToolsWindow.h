// SPDX-License-Identifier: GPL-3.0-or-later
// Deck 1's tools sheet in MixloApp's window, as the window tests reach it.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/AppWindow.h"

namespace mixlo::test {

// Deck 1's view starts at (0, 60) in the window; its tools button (tag 405)
// sits at (78, 580, 40, 30) in it.
inline constexpr double kToolsX = 78 + 20, kToolsY = 60 + 580 + 15;
// A chooser row's star sits 27 points before its content, whose text starts 15 points in.
inline constexpr double kStarBeforeText = 15 + 27 - 11;

// Opens deck 1's tools sheet on the effects tool's manual page.
inline void openEffectsManualPage(const AppWindow& app) {
    app.click(kToolsX, kToolsY);
    auto fx = app.waitForRun("FX");
    ASSERT_TRUE(fx) << app.output();
    app.click(fx->midX(), fx->midY());
    auto manual = app.waitForRun("MANUAL");
    ASSERT_TRUE(manual) << app.output();
    app.click(manual->midX(), manual->midY());
    ASSERT_TRUE(app.waitForRun("SLIDERS")) << app.output();
}

}  // namespace mixlo::test
