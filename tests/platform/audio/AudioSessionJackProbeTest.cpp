// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioSession.h"
#include "platform/audio/JackAudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/JackTestServer.h"

namespace mixlo {
namespace {

bool onJack(const Ref<AudioDevice>& device) { return dynamic_cast<JackAudioDevice*>(device.get()) != nullptr; }

ino_t stderrInode() {
    struct stat info {};
    ::fstat(STDERR_FILENO, &info);
    return info.st_ino;
}

struct Route {
    std::string previous, device;
    std::thread::id thread;
};

// Off JACK, the watch's look for a server runs on a worker thread: the check
// returns at once, stderr stays where it is meanwhile, and the answer lands on
// the main thread, where the switch is announced as before. An answer that
// comes back after the watch stopped is dropped.
TEST(AudioSessionJackProbe, TheLookForAServerRunsOffTheMainThreadAndItsAnswerComesBackToIt) {
    ::unsetenv("MIXLO_AUDIO_DEVICE");
    test::JackTestServer server("mixlo-session-probe-" + std::to_string(::getpid()));
    ASSERT_TRUE(server.start()) << "jackd did not start";
    auto clock = std::make_shared<ManualClock>(1000.0);
    RunLoop::main().setClock(clock);

    std::vector<Route> routes;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        AudioSession::kRouteChangeNotification, nullptr, [&](const Notification& n) {
            routes.push_back({n.userInfo.get("previousDevice").stringValue(), n.userInfo.get("device").stringValue(),
                              std::this_thread::get_id()});
        });
    AudioSession& session = AudioSession::sharedInstance();
    session.setPreferredDevice("");
    const ino_t stderrBefore = stderrInode();

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        session.setDevice(make<NullAudioDevice>());
        RunLoop::main().runOnce();
        routes.clear();
        clock->advance(AudioSession::kJackProbeInterval);

        session.checkDevice();
        // The server answers, but not on this thread: nothing has changed yet.
        EXPECT_EQ(session.device()->name(), "null");
        bool stderrMoved = false;
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                stderrMoved = stderrMoved || stderrInode() != stderrBefore;
                return onJack(session.device());
            },
            15.0));
        EXPECT_FALSE(stderrMoved);
        RunLoop::main().runOnce();
        ASSERT_EQ(routes.size(), 1u);
        EXPECT_EQ(routes[0].previous, "null");
        EXPECT_EQ(routes[0].device, "jack");
        EXPECT_EQ(routes[0].thread, std::this_thread::get_id());
    }

    // Stopped while a look is under way: its answer changes nothing.
    session.setDevice(make<NullAudioDevice>());
    clock->advance(AudioSession::kJackProbeInterval);
    session.checkDevice();
    session.stopWatchingDevice();
    EXPECT_FALSE(RunLoop::main().runUntil([&] { return onJack(session.device()); }, 2.0));
    EXPECT_EQ(session.device()->name(), "null");

    session.setDevice(nullptr);
    RunLoop::main().runOnce();
    RunLoop::main().setClock(std::make_shared<SystemClock>());
}

}  // namespace
}  // namespace mixlo
