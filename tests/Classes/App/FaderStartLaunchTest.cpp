// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/App/AllClasses.h"
#include "Classes/App/MXTAppDelegate.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/PrivateProfile.h"

using namespace mixlo;

namespace {
test::PrivateProfile* home = test::addPrivateProfile({}, test::PrivateProfile::Clock::System);

// Deck 2 playing at 30 s, the crossfader at deck 1's end.
void prepare() {
    Turntable& deck = *currentModel().turntableNumber(2);
    deck.unload();
    deck.song()->setDuration(60.0f);
    deck.song()->setLoadingSuccess(true);
    deck.setStartPosition(30.0f);
    deck.setIsPlaying(false);
    currentModel().mixer()->setMasterCrossfade(0.0f);
}

// Whether leaving deck 1's end started deck 2 from its beginning.
bool faderStartedDeck2() {
    prepare();
    currentModel().mixer()->setMasterCrossfade(0.2f);
    Turntable& deck = *currentModel().turntableNumber(2);
    return deck.isPlaying() && deck.startPosition() == 0.0f;
}
}  // namespace

TEST(FaderStart, TheDelegateFollowsItsDefaultWhichIsOff) {
    registerAllClasses();
    QOSingletonController registry;
    auto delegate = make<MXTAppDelegate>(registry);
    EXPECT_EQ(UserDefaults::standard().registeredValue(kMXCrossfaderStartEnabled), Value(false));
    UserDefaults::standard().removeObject(kMXCrossfaderStartEnabled);
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions({}));
    EXPECT_FALSE(faderStartedDeck2());

    UserDefaults::standard().setObject(Value(true), kMXCrossfaderStartEnabled);
    EXPECT_TRUE(faderStartedDeck2());
    UserDefaults::standard().setObject(Value(false), kMXCrossfaderStartEnabled);
    EXPECT_FALSE(faderStartedDeck2());

    // The controller goes with the delegate.
    UserDefaults::standard().setObject(Value(true), kMXCrossfaderStartEnabled);
    delegate->resignActiveAndEnterBackground();
    delegate = nullptr;
    EXPECT_FALSE(faderStartedDeck2());
    UserDefaults::standard().removeObject(kMXCrossfaderStartEnabled);
}
