// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/JackMidiController.h"
#include "tests/support/JackTestServer.h"
#include "tests/watch/Programs/WatchPrograms.h"

namespace mixlo::test::watchprograms {
namespace {

// What the app plays, heard by a JACK client on its outputs: the watch's
// crossfader and pause act on the sound, not only on the app's model.
TEST_F(WatchAndApp, TheWatchsCrossfaderAndPauseAreHeardInTheAppsOutput) {
    const std::string server = "mixlo-watch-" + std::to_string(::getpid());
    env = environmentWith({{"MIXLO_HOME", dir.string()},
                           {"MIXLO_AUDIO_DEVICE", ""},
                           {"MIXLO_RUNTIME_DIR", ""},
                           {"JACK_DEFAULT_SERVER", server},
                           {"JACK_NO_AUDIO_RESERVATION", "1"}});
    JackTestServer jackd(server, {.period = 2048, .logPath = (dir / "jackd.log").string()});
    ASSERT_TRUE(jackd.start()) << readTextFile((dir / "jackd.log").string());
    ChildGuard app(startApp());
    ASSERT_TRUE(waitFor([&] { return jackd.ports().find("mixlo:out_2") != std::string::npos; }, kStartSeconds))
        << readTextFile((dir / "app.log").string());
    JackMidiController ears("watchears", 2);
    ASSERT_TRUE(ears.isActive());
    for (int n = 1; n <= 2; ++n)
        ASSERT_EQ(
            std::system(("jack_connect mixlo:out_" + std::to_string(n) + " '" + ears.audioInPort(n) + "'").c_str()), 0);
    WatchProgram watch(env, dir);
    ASSERT_GE(watch.waitForLine(
                  [](const json& l) {
                      return mirror("turntable2", "playing")(l) && l["value"] == true && l["via"] == "turntableStatus2";
                  },
                  0, kStartSeconds),
              0);

    // The loudest of the cycles heard from now on reaches `above`, or stays under `below` for 20 cycles in a row.
    auto hears = [&](float above) {
        ears.cycles();
        return waitFor(
            [&] {
                for (const auto& cycle : ears.cycles())
                    if (cycle.peak >= above) return true;
                return false;
            },
            kStepSeconds);
    };
    auto silent = [&](float below) {
        ears.cycles();
        int quiet = 0;
        return waitFor(
            [&] {
                for (const auto& cycle : ears.cycles()) quiet = cycle.peak < below ? quiet + 1 : 0;
                return quiet >= 20;
            },
            kStepSeconds);
    };
    constexpr float kMinus20dB = 0.1f, kMinus60dB = 0.001f;
    ASSERT_TRUE(hears(kMinus20dB))  // the crossfader in the middle lets deck 2 through
        << readTextFile((dir / "app.log").string()) << readTextFile((dir / "jackd.log").string());

    watch.send(R"({"mixer": 2, "params": {"crossfaderPosition": 0.0}})");
    EXPECT_TRUE(silent(kMinus60dB));
    watch.send(R"({"mixer": 2, "params": {"crossfaderPosition": 0.75}})");
    EXPECT_TRUE(hears(kMinus20dB));
    watch.send(R"({"turntable": 2, "action": 1})");
    EXPECT_TRUE(silent(kMinus60dB));
    watch.send(R"({"turntable": 2, "action": 0})");
    EXPECT_TRUE(hears(kMinus20dB));

    // An automatic transition to the left, with the transition the watch chose, ends at deck 1's side.
    std::size_t from = watch.lines().size();
    watch.send(R"({"mixer": 10, "params": {"transitionType": "MXBackspinTransition"}})");
    const long chosen = watch.waitForLine(
        [](const json& l) {
            return mirror("mixer", "transitionType")(l) && l["value"] == "MXBackspinTransition" &&
                   l["via"] == "mixerStatus";
        },
        from);
    ASSERT_GE(chosen, 0);
    from = watch.lines().size();
    watch.send(R"({"mixer": 3})");
    EXPECT_GE(watch.waitForLine(
                  [](const json& l) {
                      return mirror("mixer", "crossfaderPosition")(l) && l["via"] == "mixerStatus" &&
                             l["value"].get<double>() <= 0.005;
                  },
                  from),
              0);
    EXPECT_TRUE(silent(kMinus60dB));

    EXPECT_TRUE(exitedCleanly(watch.stop(SIGTERM)));
    EXPECT_TRUE(exitedCleanly(app.stop(SIGTERM)));
    const fs::path defaults = dir / "config" / "defaults.plist";
    EXPECT_EQ(plistValue(defaults, "print(d['MXTransitionName'])"), "MXBackspinTransition\n");
    EXPECT_NEAR(std::stod("0" + plistValue(defaults, "print(d['MXModel']['mixer.masterCrossfade'])")), 0.0, 0.005);
}

}  // namespace
}  // namespace mixlo::test::watchprograms
