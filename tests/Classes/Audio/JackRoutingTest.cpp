// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Model/MXModel.h"
#include "platform/audio/AudioSession.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/DeckTone.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/JackPhysicalSink.h"
#include "tests/support/JackTestServer.h"

namespace mixlo {
namespace {

using Names = std::vector<std::string>;

double decibels(double ratio) { return 20.0 * std::log10(ratio); }

// The engine on a JACK server with two playback ports beside a USB card
// (the sink): the user's main and monitor choices decide where the engine's
// four outputs go, a deck's tone is heard on the chosen card, and the card
// pulled out and plugged back in is followed within a second.
TEST(JackRouting, TheChosenPairsCarryTheMixAndACardPulledOutIsFollowed) {
    test::EngineTestHome home;
    std::filesystem::create_directories(home.dir() / "config");
    test::resetModel();
    ::unsetenv("MIXLO_AUDIO_DEVICE");
    test::JackTestServer server("mixlo-routing-" + std::to_string(::getpid()), {.playbackPorts = 2});
    ASSERT_TRUE(server.start()) << "jackd did not start";
    test::JackPhysicalSink usb;
    ASSERT_TRUE(usb.start("usb", 4));

    auto controller = make<MXTAudioController>();
    controller->awakeFromNib();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return controller->outputChannelPairCount() == 3; }, 5.0));
    EXPECT_TRUE(controller->isMultiRouteAudioEnabled());
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& pair : controller->outputChannelPairs()) rows.emplace_back(pair.portName, pair.detail);
    EXPECT_EQ(rows,
              (std::vector<std::pair<std::string, std::string>>{{"system", ""}, {"usb", "ch 1-2"}, {"usb", "ch 3-4"}}));

    controller->chooseOutputChannelPair(1, false);  // main on usb ch 1-2
    EXPECT_EQ(server.connections("mixlo:out_1"), Names{"usb:playback_1"});
    EXPECT_EQ(server.connections("mixlo:out_2"), Names{"usb:playback_2"});
    EXPECT_EQ(server.connections("mixlo:out_3"), Names{"system:playback_1"});
    EXPECT_EQ(server.connections("mixlo:out_4"), Names{"system:playback_2"});

    // A tone on deck 1: the main pair plays it at unity gain.
    ASSERT_TRUE(test::playToneOnDeckOne((home.dir() / "tone.wav").string()));
    Ref<Turntable> deck = MXModel::sharedMXModel().turntable1();
    const double expected = test::kDeckToneRms;
    std::vector<double> rms = usb.rms();
    ASSERT_EQ(rms.size(), 4u);
    EXPECT_NEAR(decibels(rms[0] / expected), 0.0, 1.0) << rms[0];
    EXPECT_NEAR(decibels(rms[1] / expected), 0.0, 1.0) << rms[1];
    EXPECT_LT(rms[2], 1e-6);
    EXPECT_LT(rms[3], 1e-6);

    // Pulled out: the route has the server's pair alone within a second, and the main mix goes there.
    usb.stop(SIGKILL);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return controller->outputChannelPairCount() == 1; }, 1.0));
    EXPECT_FALSE(controller->isMultiRouteAudioEnabled());
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return server.connections("mixlo:out_1") == Names{"system:playback_1"}; }, 5.0));

    // Back with three channels: its last pair is its third channel alone, and the tone reaches just that one.
    test::JackPhysicalSink usb3;
    ASSERT_TRUE(usb3.start("usb", 3));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return controller->outputChannelPairCount() == 3; }, 5.0));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return controller->device()->outputChannelCount() == 4; }, 5.0));
    EXPECT_EQ(controller->outputChannelPairs()[2].detail, "ch 3");
    controller->chooseOutputChannelPair(2, false);
    EXPECT_EQ(server.connections("mixlo:out_1"), Names{"usb:playback_3"});
    EXPECT_TRUE(server.connections("mixlo:out_2").empty());
    const float now = deck->currentAudioTime();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck->currentAudioTime() > now + 1.5f; }, 10.0));
    EXPECT_TRUE(deck->isPlaying());
    rms = usb3.rms();
    ASSERT_EQ(rms.size(), 3u);
    EXPECT_LT(rms[0], 1e-6);
    EXPECT_LT(rms[1], 1e-6);
    EXPECT_NEAR(decibels(rms[2] / expected), 0.0, 1.0) << rms[2];

    deck->setIsPlaying(false);
    controller = nullptr;
    AudioSession::sharedInstance().setDevice(nullptr);
    RunLoop::main().runOnce();
}

}  // namespace
}  // namespace mixlo
