// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own: its window made taller than wide
// shows the portrait screen (one deck, the deck buttons and the mixer bar
// along the foot), made wide again the landscape screen; a larger window
// shows the same screen scaled by its short side; SIGTERM exits cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/support/AppWindow.h"
#include "tests/support/TestAudioFile.h"

namespace {

using mixlo::test::AppWindow;

// The portrait screen's mixer bar, probed where the 768x1024 layout puts it
// (12 points above the foot) scaled by `k` (the window's width over 768).
bool mixerBarAtTheFoot(const mixlo::test::XwdImage& image, double k = 1) {
    if (std::abs(image.width() - 768 * k) > 1 || image.height() <= image.width()) return false;
    const auto c = image.rgb(int(400 * k), image.height() - int(12 * k));
    return std::abs(c[0] - 0x1E) <= 3 && std::abs(c[1] - 0x22) <= 3 && std::abs(c[2] - 0x2A) <= 3;
}

TEST(PortraitWindow, ATallWindowShowsThePortraitScreenAndAWideOneTheLandscape) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::string track = folder / "track.wav";
    ASSERT_TRUE(mixlo::test::writeSineFile(track, {}, 220.0, 30.0));
    AppWindow app(folder);
    ASSERT_TRUE(app.start({track})) << app.output();
    ASSERT_TRUE(app.waitForRun("WAVE")) << app.output();

    app.resize(768, 1024);
    EXPECT_TRUE(mixlo::test::waitFor([&] { return mixerBarAtTheFoot(app.capture()); }, 60.0)) << app.output();
    EXPECT_TRUE(app.waitForRun("DECK 1")) << "the deck buttons";

    app.resize(1024, 768);
    EXPECT_TRUE(mixlo::test::waitFor(
        [&] {
            const auto image = app.capture();
            if (image.width() != 1024) return false;
            for (const auto& run : app.runs())
                if (run.text == "DECK 1") return false;
            return true;
        },
        60.0))
        << "the landscape screen again";

    // A third larger: the toggle's title stands a third further right and down.
    const auto wave = app.lowestRun("WAVE");
    ASSERT_TRUE(wave);
    const double k = 4.0 / 3;
    app.resize(1366, 1024);
    EXPECT_TRUE(mixlo::test::waitFor(
        [&] {
            const auto run = app.lowestRun("WAVE");
            return run && std::abs(run->midX() - wave->midX() * k) <= 2 &&
                   std::abs(run->midY() - wave->midY() * k) <= 2;
        },
        60.0))
        << app.runTexts();
    // Taller, at 9/8 (a window of the server's height would be cut short).
    app.resize(864, 1152);
    EXPECT_TRUE(mixlo::test::waitFor([&] { return mixerBarAtTheFoot(app.capture(), 9.0 / 8); }, 60.0)) << app.output();
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace
