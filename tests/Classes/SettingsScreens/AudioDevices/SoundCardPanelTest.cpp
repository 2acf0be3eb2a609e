// SPDX-License-Identifier: GPL-3.0-or-later
// The audio devices panel where outputs are not routed (PortAudio on ALSA):
// it lists the sound cards, checks the one played, and a tapped card is
// played through from then on with the deck playing on, unless the
// environment names the device. The cards are ALSA null devices that an
// .asoundrc of the test's own describes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/Model/MXModel.h"
#include "platform/audio/AudioSession.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/SettingsScreens/AudioDevices/PanelTestSupport.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/support/DeckTone.h"
#include "tests/support/EngineTestRig.h"

namespace mixlo::test {
namespace {

using Names = std::vector<std::string>;

class SoundCardPanel : public testing::Test {
protected:
    void SetUp() override {
        // ALSA reads the user's configuration from HOME; no JACK server answers or is started.
        std::filesystem::create_directories(home.dir() / "user");
        std::ofstream(home.dir() / "user/.asoundrc") << "pcm.cardone { type null hint { show on } }\n"
                                                        "pcm.cardtwo { type null hint { show on } }\n";
        environment.set("HOME", (home.dir() / "user").string());
        environment.set("JACK_NO_START_SERVER", "1");
        environment.set("JACK_DEFAULT_SERVER", "mixlo-none-" + std::to_string(::getpid()));
        environment.set("MIXLO_AUDIO_DEVICE", "cardone");
        std::filesystem::create_directories(home.dir() / "config");
        resetModel();
        controller = make<MXTAudioController>();
        controller->awakeFromNib();
        engine = std::make_unique<ControllerPanelEngine>(controller);
    }
    void TearDown() override {
        MXModel::sharedMXModel().turntable1()->setIsPlaying(false);
        engine = nullptr;
        controller = nullptr;
        AudioSession::sharedInstance().setPreferredDevice("");
        AudioSession::sharedInstance().setDevice(nullptr);
        RunLoop::main().runOnce();
    }

    EngineTestHome home;
    EnvironmentGuard environment;
    Ref<MXTAudioController> controller;
    std::unique_ptr<ControllerPanelEngine> engine;
};

TEST_F(SoundCardPanel, ATappedCardIsPlayedThroughWithTheDeckPlayingOnUnlessTheEnvironmentNamesOne) {
    ASSERT_EQ(controller->currentOutputDevice(), "cardone");
    ShownPanel shown;
    EXPECT_EQ(shown.texts(),
              (Names{"Master Output", "Monitor Output (Pre-Listen)", "Sound Card", "cardone", "cardtwo"}));
    EXPECT_TRUE(shown.checked({2, 0}));
    EXPECT_FALSE(shown.checked({2, 1}));

    ASSERT_TRUE(playToneOnDeckOne((home.dir() / "tone.wav").string()));
    Ref<Turntable> deck = MXModel::sharedMXModel().turntable1();
    // ALSA's null device takes audio as fast as it is rendered, so the deck
    // loops over the tone instead of running out of it while cards switch.
    deck->song()->setLoopStart(1.0f);
    deck->song()->setLoopEnd(29.0f);
    deck->setLooping(true);

    // The environment's device wins: the pick is remembered, the card stays.
    shown.tap({2, 1});
    RunLoop::main().runOnce();
    EXPECT_EQ(UserDefaults::standard().stringForKey("MXAudioDevice"), "cardtwo");
    EXPECT_EQ(controller->currentOutputDevice(), "cardone");
    EXPECT_TRUE(shown.checked({2, 0}));

    environment.set("MIXLO_AUDIO_DEVICE", std::nullopt);
    shown.tap({2, 1});
    RunLoop::main().runOnce();
    EXPECT_EQ(controller->currentOutputDevice(), "cardtwo");
    EXPECT_EQ(AudioSession::sharedInstance().device(), controller->device());
    EXPECT_EQ(shown.texts(),
              (Names{"Master Output", "Monitor Output (Pre-Listen)", "Sound Card", "cardone", "cardtwo"}));
    EXPECT_FALSE(shown.checked({2, 0}));
    EXPECT_TRUE(shown.checked({2, 1}));
    // Looping, the time may wrap back: any move shows the new card pulls the deck.
    const float then = deck->currentAudioTime();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return std::fabs(deck->currentAudioTime() - then) > 0.5f; }, 10.0));
    EXPECT_TRUE(deck->isPlaying());
}

}  // namespace
}  // namespace mixlo::test
