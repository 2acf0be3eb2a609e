// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Decks/QOAudioTurntable.h"
#include "Classes/MXAudioUnits/MXGraph.h"
#include "Classes/Model/MXModel.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/JackAudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

bool onJack(const Ref<AudioDevice>& device) { return dynamic_cast<JackAudioDevice*>(device.get()) != nullptr; }

// The engine follows the server: on the null device while none answers, on
// JACK once one does, back on the null device when it goes (stopped in order
// or crashed), and on JACK again when it is back, rendering on throughout
// with its deck loaded and playing.
TEST(DeviceFallback, TheEngineFollowsAJackServerThatComesGoesAndComesBack) {
    test::EngineTestHome home;
    test::resetModel();
    ::unsetenv("MIXLO_AUDIO_DEVICE");
    test::JackTestServer server("mixlo-fallback-" + std::to_string(::getpid()));

    std::vector<Dictionary> routeChanges;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        AudioSession::kRouteChangeNotification, nullptr,
        [&](const Notification& n) { routeChanges.push_back(n.userInfo); });
    auto controller = make<MXTAudioController>();
    controller->awakeFromNib();
    AudioSession& session = AudioSession::sharedInstance();
    ASSERT_EQ(session.device()->name(), "null");

    // A deck loaded and playing.
    const std::string song = (home.dir() / "tone.wav").string();
    test::writeSineFile(song, {}, 440.0, 60.0, 0.5f);
    MXModel& model = MXModel::sharedMXModel();
    Ref<Turntable> deck = model.turntable1();
    deck->song()->setURL(Value(Url::fileURL(song)));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck->song()->loadingSuccess(); }, 10.0));
    deck->setIsPlaying(true);
    RunLoop::main().runUntil([&] { return false; }, 0.3);

    // The deck's position moves on: the engine renders on whatever device it is.
    auto deckAdvances = [&] {
        const float before = deck->currentAudioTime();
        return RunLoop::main().runUntil([&] { return deck->currentAudioTime() > before + 0.3f; }, 5.0);
    };
    // Exactly one route change, from `from` to the session's device, which the controller plays through.
    auto routeChangedFrom = [&](const std::string& from) {
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return controller->device() == session.device(); }, 5.0));
        EXPECT_EQ(routeChanges.size(), 1u);
        if (routeChanges.size() != 1) return;
        EXPECT_EQ(routeChanges[0].get("previousDevice"), Value(from));
        EXPECT_EQ(routeChanges[0].get("device"), Value(session.device()->name()));
        routeChanges.clear();
    };
    // Once on JACK: the engine's four ports, each connected to a playback port.
    auto playsThroughJack = [&] {
        routeChangedFrom("null");
        EXPECT_TRUE(controller->isGraphRunning());
        EXPECT_TRUE(RunLoop::main().runUntil(
            [&] { return server.ports("-c").find("mixlo:out_4\n   system:playback_4") != std::string::npos; }, 5.0))
            << server.ports("-c");
        EXPECT_TRUE(deckAdvances());
    };
    routeChanges.clear();

    ASSERT_TRUE(server.start()) << "jackd did not start";
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return onJack(session.device()); }, 15.0)) << session.device()->name();
    playsThroughJack();

    for (int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        server.stop(signal);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return session.device()->name() == "null"; }, 10.0))
            << session.device()->name();
        routeChangedFrom("jack");
        // The null device pulls slices; the deck keeps its song and keeps playing.
        auto* null = dynamic_cast<NullAudioDevice*>(session.device().get());
        ASSERT_NE(null, nullptr);
        const std::uint64_t slices = null->slicesRendered();
        EXPECT_TRUE(deckAdvances());
        EXPECT_GT(null->slicesRendered(), slices + 50);
        EXPECT_TRUE(controller->isGraphRunning());
        EXPECT_TRUE(controller->turntable1()->player()->fileLoaded());
        EXPECT_TRUE(deck->isPlaying());

        // The server comes back under the same name: the engine returns to it.
        ASSERT_TRUE(server.start()) << "jackd did not start again";
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return onJack(session.device()); }, 15.0))
            << session.device()->name();
        playsThroughJack();
        EXPECT_TRUE(deck->isPlaying());
    }

    deck->setIsPlaying(false);
    controller = nullptr;
    RunLoop::main().runOnce();
}

}  // namespace
}  // namespace mixlo
