// SPDX-License-Identifier: GPL-3.0-or-later
// The settings panel in MixloApp's window, driven with the mouse and the wheel
// on a display of the test's own: what it stores survives a restart.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/PropertyList.h"
#include "tests/support/AppWindow.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Xvfb.h"
#include "tests/support/XwdImage.h"

namespace {

using mixlo::test::commandOutput;

using App = mixlo::test::AppWindow;
using Run = mixlo::test::LoggedRun;

// The deck screen's settings button (tag 303) and a point of the backdrop's own field.
constexpr double kSettingsX = 986, kSettingsY = 38;
constexpr int kFieldX = 420, kFieldY = 130;
constexpr std::array<int, 3> kDefaultField{0x1e, 0x2a, 0x3c}, kGoldField{0x6b, 0x53, 0x20}, kWhite{255, 255, 255};
// A settings row's switch and slider sit at its right end (cells as wide as the 320-pt panel).
constexpr double kPanelWidth = 320, kSwitchFromRight = 15 + 51.0 / 2, kSliderWidth = 180, kThumb = 28;

bool near(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 9;
}

// Whether the backdrop's field shows `colour` within half a minute.
bool fieldTurns(const App& app, const std::array<int, 3>& colour) {
    return mixlo::test::waitFor([&] { return near(app.capture().rgb(kFieldX, kFieldY), colour); }, 30.0);
}

// Opens the panel and the "Decks" page; answers the rows of "Auto Play" and "Stop Time".
std::pair<std::optional<Run>, std::optional<Run>> openDecksPage(const App& app) {
    app.click(kSettingsX, kSettingsY);
    auto decks = app.waitForRun("Decks");
    if (!decks) return {};
    app.click(decks->midX(), decks->midY());
    return {app.waitForRun("Auto Play"), app.waitForRun("Stop Time")};
}

TEST(SettingsPanelWindow, PanelScrollsPagesStoreAndTheSkinRestylesAcrossRestarts) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    App app(folder);
    ASSERT_TRUE(app.start()) << app.output();
    // The first frame is logged as it is drawn; the display shows it a moment later.
    EXPECT_TRUE(fieldTurns(app, kDefaultField));

    // The button opens the panel in the popover, over the deck screen.
    const auto before = app.capture();
    app.click(kSettingsX, kSettingsY);
    auto split = app.waitForRun("Split Output");
    ASSERT_TRUE(split) << app.output();
    const int probeX = int(split->x + split->width + 20), probeY = int(split->midY());
    EXPECT_TRUE(mixlo::test::waitFor([&] { return app.capture().rgb(probeX, probeY) == kWhite; }, 30.0));
    EXPECT_NE(before.rgb(probeX, probeY), kWhite);

    // Each wheel click moves the rows 40 points.
    app.wheel(split->midX(), split->midY(), 5);
    auto scrolled = app.waitForMove("Split Output", split->y);
    ASSERT_TRUE(scrolled);
    EXPECT_NEAR(scrolled->y, split->y - 40, 0.5);
    app.wheel(split->midX(), split->midY(), 4);
    auto back = app.waitForMove("Split Output", scrolled->y);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->y, split->y, 0.5);

    // A page: flip "Auto Play" and drag the stop time's thumb to the right.
    auto decks = app.waitForRun("Decks");
    ASSERT_TRUE(decks);
    app.click(decks->midX(), decks->midY());
    auto autoPlay = app.waitForRun("Auto Play");
    auto stopTime = app.waitForRun("Stop Time");
    ASSERT_TRUE(autoPlay && stopTime);
    const double cellRight = autoPlay->x - 15 + kPanelWidth;
    app.click(cellRight - kSwitchFromRight, autoPlay->midY());
    const double trackX = cellRight - 15 - kSliderWidth;
    const double thumb = trackX + kThumb / 2 + 0.6 / 3.0 * (kSliderWidth - kThumb);
    app.drag(thumb, stopTime->midY(), thumb + 76);
    ASSERT_TRUE(mixlo::test::waitFor(
        [&] {
            const auto d = app.stored();
            return d.get("MXAutoPlay") == mixlo::Value(false) && d.get("MXTurntableStopDelay").isNumber();
        },
        10.0))
        << app.output() << "auto play at " << autoPlay->x << "," << autoPlay->y << "; stored "
        << mixlo::Value(app.stored()).description();
    ASSERT_TRUE(app.stop()) << app.output();
    const auto stored = app.stored();
    EXPECT_EQ(stored.get("MXAutoPlay"), mixlo::Value(false));
    // Dragged right by half the thumb's travel: half the 0-3 s range longer.
    const double stopDelay = stored.get("MXTurntableStopDelay").doubleValue();
    EXPECT_NEAR(stopDelay, 0.6 + 1.5, 0.05);

    // After a restart the page shows both: the switch off, the thumb where it was left.
    ASSERT_TRUE(app.start()) << app.output();
    auto [autoPlayAgain, stopTimeAgain] = openDecksPage(app);
    ASSERT_TRUE(autoPlayAgain && stopTimeAgain);
    const double right = autoPlayAgain->x - 15 + kPanelWidth;
    const double movedThumb = right - 15 - kSliderWidth + kThumb / 2 + stopDelay / 3.0 * (kSliderWidth - kThumb);
    std::optional<mixlo::test::XwdImage> page;
    auto blueTrackAt = [&](double x) {
        for (int y = int(stopTimeAgain->midY()) - 3; y <= int(stopTimeAgain->midY()) + 3; ++y) {
            const auto p = page->rgb(int(x), y);
            if (p[2] > p[0] + 80) return true;
        }
        return false;
    };
    // The switch's left end shows the knob's white, not the green of "on"; the
    // track is the tint's blue up to the thumb, grey beyond it. The display
    // shows the page a moment after its frame is logged.
    auto switchOff = [&] { return page->rgb(int(right - 51 - 15 + 8), int(autoPlayAgain->midY())) == kWhite; };
    auto thumbKept = [&] {
        return blueTrackAt(movedThumb - kThumb / 2 - 6) && !blueTrackAt(movedThumb + kThumb / 2 + 6);
    };
    mixlo::test::waitFor(
        [&] {
            page = app.capture();
            return switchOff() && thumbKept();
        },
        30.0);
    EXPECT_TRUE(switchOff());
    EXPECT_TRUE(thumbKept());

    // Gold from the skin row restyles the deck screen and is still there after a restart.
    ASSERT_TRUE(app.stop()) << app.output();
    ASSERT_TRUE(app.start()) << app.output();
    app.click(kSettingsX, kSettingsY);
    auto skin = app.waitForRun("Skin");
    ASSERT_TRUE(skin);
    app.click(skin->midX(), skin->midY());
    auto gold = app.waitForRun("Gold");
    ASSERT_TRUE(gold);
    app.click(gold->midX(), gold->midY());
    EXPECT_TRUE(fieldTurns(app, kGoldField));
    ASSERT_TRUE(app.stop()) << app.output();
    EXPECT_EQ(app.stored().get("MXTTheme"), mixlo::Value(std::string("Gold")));
    ASSERT_TRUE(app.start()) << app.output();
    EXPECT_TRUE(fieldTurns(app, kGoldField));
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace
