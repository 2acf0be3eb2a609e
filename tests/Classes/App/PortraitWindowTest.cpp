// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own: its window made taller than wide
// shows the portrait screen (one deck, the deck buttons and the mixer bar
// along the foot), made wide again the landscape screen; SIGTERM exits
// cleanly.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/AppWindow.h"
#include "tests/support/TestAudioFile.h"

namespace {

using mixlo::test::AppWindow;

bool mixerBarAtTheFoot(const mixlo::test::XwdImage& image) {
    if (image.width() != 768 || image.height() != 1024) return false;
    const auto c = image.rgb(400, 1012);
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
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace
