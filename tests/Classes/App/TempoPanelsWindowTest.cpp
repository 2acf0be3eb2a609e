// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own: on deck 1's tempo page a click on
// the BPM readout opens the BPM panel, which with no song offers only its
// close button; that closes it.
#include <gtest/gtest.h>

#include "tests/Classes/App/DeckToolsWindow.h"

namespace {

using mixlo::test::AppWindow;

using mixlo::test::kToolsX;
using mixlo::test::kToolsY;

TEST(TempoPanelsWindow, TheBPMReadoutOpensTheBPMPanelWhichWithoutASongOnlyCloses) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    AppWindow app(folder);
    ASSERT_TRUE(app.start()) << app.output();
    app.click(kToolsX, kToolsY);
    // The tempo page's reset-marker label ("0%", a 100-point label at 40, 206
    // on the page) places the page; the BPM readout is 160 × 40 at 340, 44.
    auto marker = app.waitForRun("0%");
    ASSERT_TRUE(marker) << app.output();
    const double pageX = marker->midX() - 90, pageY = marker->midY() - 214;
    app.click(pageX + 420, pageY + 64);
    auto close = app.waitForRun("CLOSE");
    ASSERT_TRUE(close) << app.output();
    for (const char* other : {"ANALYSED", "\u00bd BPM", "2\u00d7 BPM"})
        for (const auto& run : app.runs()) EXPECT_NE(run.text, other);
    app.click(close->midX(), close->midY());
    EXPECT_TRUE(mixlo::test::waitFor(
        [&] {
            for (const auto& run : app.runs())
                if (run.text == "CLOSE") return false;
            return true;
        },
        10.0))
        << "closed";
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace
