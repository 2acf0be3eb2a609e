// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own: deck 1's tools sheet, its FX tab
// and the manual page; the effect name opens the chooser, where a star keeps
// "Flanger" in the favourites and a click gives it to the slot; the sliders
// are chosen. All of it is stored at exit and comes back after a restart.
#include <gtest/gtest.h>

#include "tests/Classes/App/DeckToolsWindow.h"

namespace {

using mixlo::Array;
using mixlo::Dictionary;
using mixlo::Value;
using mixlo::test::AppWindow;

using mixlo::test::kStarBeforeText;
using mixlo::test::openEffectsManualPage;

TEST(EffectsToolWindow, AnEffectStarredAndChosenInTheManualPagesChooserAndTheSlidersAreKeptAcrossARestart) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    {
        AppWindow app(folder);
        ASSERT_TRUE(app.start()) << app.output();
        openEffectsManualPage(app);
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
    openEffectsManualPage(again);
    EXPECT_TRUE(again.waitForRun("Flanger")) << again.output();
    EXPECT_TRUE(again.waitForRun("WET/DRY")) << "the sliders again";
    EXPECT_TRUE(again.stop()) << again.output();
}

}  // namespace
