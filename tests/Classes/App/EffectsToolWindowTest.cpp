// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own: deck 1's tools sheet, its FX tab
// and the manual page; the effect name opens the chooser, where a star keeps
// "Flanger" in the favourites and a click gives it to the slot; the sliders
// are chosen. All of it is stored at exit and comes back after a restart.
#include <gtest/gtest.h>

#include "tests/support/AppWindow.h"

namespace {

using mixlo::Array;
using mixlo::Dictionary;
using mixlo::Value;
using mixlo::test::AppWindow;

// Deck 1's tools button (tag 405) in the window (see ToolsSheetWindowTest).
constexpr double kToolsX = 78 + 20, kToolsY = 60 + 580 + 15;
// A row's star sits 27 points before its content, whose text starts 15 points in.
constexpr double kStarBeforeText = 15 + 27 - 11;

// Opens deck 1's tools sheet on the effects tool's manual page.
void openManualPage(const AppWindow& app) {
    app.click(kToolsX, kToolsY);
    auto fx = app.waitForRun("FX");
    ASSERT_TRUE(fx) << app.output();
    app.click(fx->midX(), fx->midY());
    auto manual = app.waitForRun("MANUAL");
    ASSERT_TRUE(manual) << app.output();
    app.click(manual->midX(), manual->midY());
    ASSERT_TRUE(app.waitForRun("SLIDERS")) << app.output();
}

TEST(EffectsToolWindow, AnEffectStarredAndChosenInTheManualPagesChooserAndTheSlidersAreKeptAcrossARestart) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    {
        AppWindow app(folder);
        ASSERT_TRUE(app.start()) << app.output();
        openManualPage(app);
        auto name = app.waitForRun("Echo");  // the slot's registered effect
        ASSERT_TRUE(name) << app.output();
        app.click(name->midX(), name->midY());
        ASSERT_TRUE(app.waitForRun("Essentials")) << app.output();
        auto flanger = app.waitForRun("Flanger");
        ASSERT_TRUE(flanger) << app.output();
        app.click(flanger->x - kStarBeforeText, flanger->midY());
        EXPECT_TRUE(mixlo::test::waitFor(
            [&] {
                const Value favourites = app.stored().get("FXPackManagerFavorites");
                return favourites == Value(Array{Value("BCFlanger")});
            },
            10.0))
            << app.output();
        app.click(flanger->midX(), flanger->midY());
        EXPECT_TRUE(app.waitForMove("Flanger", flanger->y)) << "the chooser closed; the name button shows it";
        auto sliders = app.waitForRun("SLIDERS");
        ASSERT_TRUE(sliders);
        app.click(sliders->midX(), sliders->midY());
        ASSERT_TRUE(app.waitForRun("WET/DRY")) << app.output();
        ASSERT_TRUE(app.stop()) << app.output();

        const Dictionary stored = app.stored();
        EXPECT_EQ(stored.get("FXPackManagerFavorites"), Value(Array{Value("BCFlanger")}));
        EXPECT_EQ(stored.get("MXTurntable1AudioFX1Type"), Value("BCFlanger"));
        EXPECT_EQ(stored.get("MXTurntable1AudioFX1TypeSource"), Value(std::int64_t{0}));
        EXPECT_EQ(stored.get("MXTEffectsManualToolViewController"), Value(std::int64_t{1}));
    }
    AppWindow again(folder);
    ASSERT_TRUE(again.start()) << again.output();
    openManualPage(again);
    EXPECT_TRUE(again.waitForRun("Flanger")) << again.output();
    EXPECT_TRUE(again.waitForRun("WET/DRY")) << "the sliders again";
    EXPECT_TRUE(again.stop()) << again.output();
}

}  // namespace
