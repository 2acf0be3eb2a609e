// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own: a click on the deck screen's
// sampler button slides in the pad panel, whose eight pads show the built-in
// preset's sounds on their colours, and its presets button lists the presets;
// in edit mode a pad's overlay opens the sample library, where a colour and a
// sample picked go onto the pad and are kept in the defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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
constexpr std::array<int, 3> kBlueFace{0x3C, 0x9B, 0xE8};

// The sample library's content is 320 points wide under the navigation bar,
// whose "Sample Packs" / "My Samples" control (two 100-point segments) is
// centred on it; the colour buttons are 36 points square, 44 apart, from 10
// points in.
constexpr double kLibraryWidth = 320, kSegmentWidth = 100, kColourLeft = 10, kColourStep = 44, kColourSize = 36;
constexpr int kBlue = 4;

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

// A pad's centre in the window, pads numbered 1-8 as on screen.
std::array<double, 2> padCentre(int pad) {
    const int k = pad - 1, i = k % 4;
    return {kGroupX[k / 4] + (i % 2) * kPadStep + kPadSize / 2, kPanelY + kGroupY + (i / 2) * kPadStep + kPadSize / 2};
}

// Whether the last frame shows `text` centred across at `x` and within `height` / 2 of `y`.
bool shows(const AppWindow& app, const std::string& text, double x, double y, double height) {
    for (const auto& run : app.runs())
        if (run.text == text && run.opacity > 0.99 && std::abs(run.midX() - x) < 1.5 &&
            std::abs(run.midY() - y) < height / 2)
            return true;
    return false;
}

TEST(SamplerWindow, APadsOverlayInEditModeOpensTheSampleLibraryWhoseColourAndSampleGoOntoThePad) {
    if (!mixlo::test::insideXvfb()) return;
    using mixlo::test::waitFor;
    TempFolder folder;
    AppWindow app(folder);
    ASSERT_TRUE(app.start()) << app.output();
    ASSERT_TRUE(app.waitForRun("SAMPLER", 60.0)) << app.output();
    app.click(kSamplerX, kSamplerY);
    ASSERT_TRUE(app.waitForRun("Snare", 60.0)) << app.output();
    auto edit = app.waitForRun("EDIT", 60.0);
    ASSERT_TRUE(edit) << app.output();
    app.click(edit->midX(), edit->midY());
    ASSERT_TRUE(app.waitForRun("DONE", 60.0)) << app.output();

    // Pad 2's overlay: the library opens on the built-in pack with the pad's
    // own "Snare" checked, and the pad's red checked among the colours.
    const auto pad2 = padCentre(2);
    app.click(pad2[0], pad2[1]);
    auto packs = app.waitForRun("Sample Packs", 60.0);
    ASSERT_TRUE(packs) << app.output();
    ASSERT_TRUE(app.waitForRun("\u2713 Snare", 60.0)) << app.output();
    const double left = packs->midX() + kSegmentWidth / 2 - kLibraryWidth / 2;
    const auto colourX = [&](int c) { return left + kColourLeft + c * kColourStep + kColourSize / 2; };
    auto checked = app.waitForRun("\u2713", 60.0);
    ASSERT_TRUE(checked) << app.output();
    EXPECT_NEAR(checked->midX(), colourX(6), 1.5) << "red";

    // Blue is chosen (the check moves there), then a sample: the popover closes.
    app.click(colourX(kBlue), checked->midY());
    EXPECT_TRUE(waitFor([&] { return shows(app, "\u2713", colourX(kBlue), checked->midY(), kColourSize); }, 60.0))
        << "blue checked";
    auto rewind = app.waitForRun("Rewind", 60.0);
    ASSERT_TRUE(rewind) << app.output();
    app.click(rewind->midX(), rewind->midY());
    EXPECT_TRUE(waitFor([&] { return shows(app, "Rewind", pad2[0], pad2[1], kPadSize); }, 60.0)) << app.output();
    EXPECT_TRUE(waitFor(
        [&] {
            const auto runs = app.runs();
            return std::none_of(runs.begin(), runs.end(), [](const auto& r) { return r.text == "Sample Packs"; });
        },
        60.0))
        << "closed";

    // Out of edit mode the pad's face is blue.
    auto done = app.waitForRun("DONE", 60.0);
    ASSERT_TRUE(done) << app.output();
    app.click(done->midX(), done->midY());
    ASSERT_TRUE(app.waitForRun("EDIT", 60.0)) << app.output();
    const int probeX = int(kGroupX[0] + kPadStep + 20), probeY = int(kPanelY + kGroupY + kPadSize - 20);
    EXPECT_TRUE(waitFor(
        [&] {
            const auto face = app.capture().rgb(probeX, probeY);
            for (int c = 0; c < 3; ++c)
                if (std::abs(face[c] - kBlueFace[c]) > 2) return false;
            return true;
        },
        60.0, 0.2))
        << "pad 2 blue";

    // Both are kept for the next start.
    ASSERT_TRUE(app.stop()) << app.output();
    const auto stored = app.stored();
    EXPECT_EQ(stored.get("MXSampleNameForPlayer2").stringValue(), "Samples/Essentials/Rewind.wav");
    EXPECT_EQ(stored.get("MXSampleColorForPlayer2").intValue(), kBlue);
}

}  // namespace
