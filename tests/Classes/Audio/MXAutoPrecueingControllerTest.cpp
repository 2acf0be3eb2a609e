// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Audio/MXAutoPrecueingController.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/EngineTestRig.h"

namespace mixlo {
namespace {

class AutoPrecueing : public testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().setObject(Value(true), kMXAutomaticPrecueingEnabled);
        mixer.setMasterCrossfade(0.5f);
        mixer.setCrossfadeAssignment1(1);
        mixer.setCrossfadeAssignment2(2);
        for (int channel = 1; channel <= 4; ++channel) mixer.setIsPrecueing(false, channel);
    }
    std::vector<bool> flags() const {
        return {mixer.isPrecueingOnChannel(1), mixer.isPrecueingOnChannel(2), mixer.isPrecueingOnChannel(3),
                mixer.isPrecueingOnChannel(4)};
    }
    test::EngineTestHome home;
    Mixer& mixer = *MXModel::sharedMXModel().mixer();
};

TEST_F(AutoPrecueing, CuesTheSilentSideAtEitherEndOfTheCrossfader) {
    auto controller = make<MXAutoPrecueingController>();
    ASSERT_TRUE(controller->isObserving());

    mixer.setMasterCrossfade(1.0f);  // side 2 audible: channels 1 and 3 (side 1) into the headphones
    EXPECT_EQ(flags(), (std::vector<bool>{true, false, true, false}));
    mixer.setMasterCrossfade(0.5f);  // between the ends nothing moves
    EXPECT_EQ(flags(), (std::vector<bool>{true, false, true, false}));
    mixer.setMasterCrossfade(0.0f);
    EXPECT_EQ(flags(), (std::vector<bool>{false, true, false, true}));

    // A channel the crossfader does not affect keeps its flag.
    mixer.setCrossfadeAssignment2(0);
    mixer.setMasterCrossfade(1.0f);
    EXPECT_EQ(flags(), (std::vector<bool>{true, true, true, false}));
}

TEST_F(AutoPrecueing, FollowsTheUserDefaultAndMirrorsTheCrossfaderWhenSwitchedOn) {
    auto controller = make<MXAutoPrecueingController>();
    mixer.setMasterCrossfade(1.0f);
    UserDefaults::standard().setObject(Value(false), kMXAutomaticPrecueingEnabled);
    EXPECT_FALSE(controller->isObserving());
    mixer.setMasterCrossfade(0.0f);  // flags stay as the last end left them
    EXPECT_EQ(flags(), (std::vector<bool>{true, false, true, false}));

    mixer.setMasterCrossfade(0.25f);
    UserDefaults::standard().setObject(Value(true), kMXAutomaticPrecueingEnabled);
    EXPECT_TRUE(controller->isObserving());
    EXPECT_FLOAT_EQ(mixer.preCueCrossfade(), 0.75f);
    mixer.setMasterCrossfade(0.5f);  // set once, not followed
    EXPECT_FLOAT_EQ(mixer.preCueCrossfade(), 0.75f);
}

TEST_F(AutoPrecueing, ObservesTheCrossfaderOnceHoweverOftenStarted) {
    auto controller = make<MXAutoPrecueingController>();
    controller->startObserving();
    controller->startObserving();
    int told = 0;
    auto watch = MXModel::sharedMXModel().observe("mixer.isPrecueing1", ObservingNew, [&](const Change&) { ++told; });
    mixer.setMasterCrossfade(1.0f);
    EXPECT_EQ(told, 1);

    // Created while the default is off, it waits for the default.
    UserDefaults::standard().setObject(Value(false), kMXAutomaticPrecueingEnabled);
    auto idle = make<MXAutoPrecueingController>();
    EXPECT_FALSE(idle->isObserving());
}

}  // namespace
}  // namespace mixlo
