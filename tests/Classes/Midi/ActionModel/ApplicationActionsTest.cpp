// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionFixture.h"
#include "Classes/Midi/ActionModel/MidiScreenActions.h"
#include "Classes/Model/ModelView.h"
#include "Classes/Model/ModelViewState.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo::test {
namespace {

using ApplicationActions = ActionFixture;

TEST_F(ApplicationActions, PlayPauseStopsAudibleDecksOrStartsTheOpenOnes) {
    // Deck 1 plays with its channel closed, deck 2 stands with its channel open.
    deck(1).setIsPlaying(true);
    dj().mixer()->volumeEffectForChannel(1)->setCurrentValue(0.0f);
    write("application.playPause", 127);
    EXPECT_FALSE(deck(1).isPlaying());
    EXPECT_TRUE(deck(2).isPlaying());

    // Both channels closed, nothing playing, a song only on deck 2.
    deck(2).setIsPlaying(false);
    dj().mixer()->volumeEffectForChannel(2)->setCurrentValue(0.0f);
    deck(1).song()->setLoadingSuccess(false);
    write("application.playPause", 127);
    EXPECT_FALSE(deck(1).isPlaying());
    EXPECT_TRUE(deck(2).isPlaying());
}

TEST_F(ApplicationActions, PlayPauseWithoutRampingFollowsTheCrossfader) {
    deck(1).setIsPlaying(true);
    write("application.playPauseWithoutRamping", 127);
    EXPECT_FALSE(deck(1).isPlaying());
    EXPECT_FALSE(deck(2).isPlaying());
    write("application.playPauseWithoutRamping", 127);
    EXPECT_TRUE(deck(1).isPlaying());
    EXPECT_TRUE(deck(2).isPlaying());
    dj().mixer()->setMasterCrossfade(1.0f);
    write("application.playPauseWithoutRamping", 127);
    EXPECT_TRUE(deck(1).isPlaying());
    EXPECT_FALSE(deck(2).isPlaying());
}

TEST_F(ApplicationActions, TempoSliderRangeCycles) {
    UserDefaults::standard().setObject(Value(0.08), "MXTempoSliderRange");
    std::vector<double> seen;
    for (int i = 0; i < 5; ++i) {
        write("application.tempoSliderRangeNext", 127);
        seen.push_back(UserDefaults::standard().doubleForKey("MXTempoSliderRange"));
    }
    EXPECT_EQ(seen, (std::vector<double>{0.1, 0.25, 0.5, 0.75, 0.08}));
    UserDefaults::standard().setObject(Value(0.3), "MXTempoSliderRange");
    write("application.tempoSliderRangeNext", 127);
    EXPECT_EQ(UserDefaults::standard().doubleForKey("MXTempoSliderRange"), 0.5);
}

TEST_F(ApplicationActions, ReleaseActionsActOnZeroOnly) {
    Ref<ModelViewState> s = dj().view()->state();
    s->setCanShowTools(true);
    bool tools = s->showTools();
    write("application.toggleShowTools", 127);
    EXPECT_EQ(s->showTools(), tools);
    write("application.toggleShowTools", 0);
    EXPECT_NE(s->showTools(), tools);
    std::int32_t mode = dj().view()->mode();
    write("application.viewModeNext", 127);
    EXPECT_EQ(dj().view()->mode(), mode);
    app().triggerAction("application.viewModeNext");
    EXPECT_NE(dj().view()->mode(), mode);
    app().triggerAction("application.viewModePrev");
    EXPECT_EQ(dj().view()->mode(), mode);
}

TEST_F(ApplicationActions, DeckSelectionPostsForItsModelAndNeverWithoutADeck) {
    auto controller = make<QOMidiModel>();
    std::vector<Value> selected;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        "QOMidiModelTurntableSelectedChangeNotification", controller.get(),
        [&](const Notification& n) { selected.push_back(n.userInfo.get("turntable")); });
    controller->setValueForKeyPath(Value(127), "application.turntable2Selected");
    controller->setValueForKeyPath(Value(127), "application.turntable3Selected");
    controller->setValueForKeyPath(Value(0), "application.turntable1Selected");
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].object(), &deck(2));
}

// Screens with `open` layers, the topmost first; each dismissal closes its
// layer when that is the topmost one open.
struct LayeredScreens : MidiScreenActions {
    bool dismissAlertsAnimated(bool) override { return close("alert"); }
    bool dismissPanelsAnimated(bool) override { return close("panel"); }
    bool dismissPopoverAnimated(bool) override { return close("popover"); }
    void toggleSampler() override {}
    bool close(const std::string& layer) {
        if (open.empty() || open.front() != layer) return false;
        open.erase(open.begin());
        return true;
    }
    std::vector<std::string> open;
};

TEST_F(ApplicationActions, EachEscapeClosesTheTopmostLayerOnly) {
    write("application.escape", 127);  // no screens: nothing to close
    LayeredScreens screens;
    screens.open = {"alert", "panel", "popover"};
    MidiScreenActions::setCurrent(&screens);
    const std::vector<std::vector<std::string>> afterEachPress{{"panel", "popover"}, {"popover"}, {}, {}};
    for (const auto& expected : afterEachPress) {
        write("application.escape", 0);  // the key's release
        write("application.escape", 127);
        EXPECT_EQ(screens.open, expected);
    }
    screens.open = {"popover"};  // a layer that is not open is skipped
    write("application.escape", 127);
    EXPECT_TRUE(screens.open.empty());
    MidiScreenActions::setCurrent(nullptr);
}

}  // namespace
}  // namespace mixlo::test
