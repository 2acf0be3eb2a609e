// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own: a click on the deck screen's
// sampler button slides in the pad panel, whose eight pads show the built-in
// preset's sounds on their colours, and its presets button lists the presets.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "tests/support/AppWindow.h"

namespace {

using mixlo::test::AppWindow;

// The sampler button sits at (452, 18, 120, 28) in the window. The pad panel
// takes the decks' place at y = 60; its pads are 196 points square, 212 apart,
// in two groups of four at x = 40 and x = 576, 96 points down the panel.
constexpr double kSamplerX = 452 + 60, kSamplerY = 18 + 14;
constexpr double kPanelY = 60, kPadSize = 196, kPadStep = 212, kGroupY = 96;
constexpr double kGroupX[2] = {40, 576};
constexpr std::array<int, 3> kRedFace{0xD9, 0x36, 0x36};

TEST(SamplerWindow, TheSamplerButtonShowsEightPadsAndThePresetsButtonListsThePresets) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    AppWindow app(folder);
    ASSERT_TRUE(app.start()) << app.output();

    // A loaded machine may take a while to draw the deck screen and then the
    // sliding panel: the click waits for the button, the pads for their names.
    ASSERT_TRUE(app.waitForRun("SAMPLER", 60.0)) << app.output();
    app.click(kSamplerX, kSamplerY);
    const char* names[] = {"Kick", "Snare", "Clap", "Closed Hat", "Open Hat", "Crash", "Air Horn", "Siren"};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(names[k]);
        auto run = app.waitForRun(names[k], 60.0);
        ASSERT_TRUE(run) << app.output();
        const int i = k % 4;
        const double left = kGroupX[k / 4] + (i % 2) * kPadStep, top = kPanelY + kGroupY + (i / 2) * kPadStep;
        EXPECT_NEAR(run->midX(), left + kPadSize / 2, 1.5) << "centred on its pad";
        EXPECT_GT(run->midY(), top);
        EXPECT_LT(run->midY(), top + kPadSize);
    }
    // Pad 1 carries the preset's red, low in its face.
    const auto face = app.capture().rgb(int(kGroupX[0] + 20), int(kPanelY + kGroupY + kPadSize - 20));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(face[c], kRedFace[c], 2) << c;

    auto presets = app.waitForRun("PRESETS", 60.0);
    ASSERT_TRUE(presets) << app.output();
    app.click(presets->midX(), presets->midY());
    EXPECT_TRUE(app.waitForRun("Sample Presets", 60.0)) << app.output();
    EXPECT_TRUE(app.waitForRun("Essentials", 60.0)) << app.output();
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace
