// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <sstream>

#include "MixloTestPaths.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Image.h"
#include "tests/watch/Programs/WatchPrograms.h"
#include "watch/Messages/MXAWMessageChannel.h"

namespace mixlo::test::watchprograms {
namespace {

TEST_F(WatchAndApp, TheWatchMirrorsThePlayingDeckAndItsCommandsChangeTheAppsSavedState) {
    ChildGuard app(startApp());
    ASSERT_GT(app.pid(), 0);
    WatchProgram watch(env, dir);
    ASSERT_GT(watch.pid(), 0);

    // The file loads on the inactive deck, deck 2 on a fresh profile, and plays.
    const long song = watch.waitForLine(
        [](const json& l) {
            return mirror("turntable2", "song")(l) && l["value"].is_object() && l["via"] == "turntableSongInfo2";
        },
        0, kStartSeconds);
    ASSERT_GE(song, 0) << readTextFile((dir / "app.log").string());
    const json& value = watch.lines()[song]["value"];
    EXPECT_EQ(value["name"], "Watch Tone");
    EXPECT_EQ(value["artist"], "Fixture Artist");
    EXPECT_EQ(value["duration"], 20);
    ASSERT_GE(watch.waitForLine([](const json& l) {
        return mirror("turntable2", "playing")(l) && l["value"] == true && l["via"] == "turntableStatus2";
    }),
              0);
    // The time advances: three different whole seconds, in order.
    std::vector<long> seconds;
    ASSERT_TRUE(waitFor(
        [&] {
            seconds.clear();
            for (const json& l : watch.lines())
                if (mirror("turntable2", "currentTime")(l) && (seconds.empty() || l["value"] != seconds.back()))
                    seconds.push_back(l["value"].get<long>());
            return seconds.size() >= 4;
        },
        kStepSeconds));
    for (std::size_t i = 1; i < seconds.size(); ++i) EXPECT_GT(seconds[i], seconds[i - 1]);

    const long names = watch.waitForLine(
        [](const json& l) { return mirror("mixer", "availableTransitions")(l) && l["via"] == "mixerStatus"; });
    ASSERT_GE(names, 0);
    const json transitions = watch.lines()[names]["value"];
    ASSERT_EQ(transitions.size(), 5u);
    EXPECT_EQ(transitions[0], "MXTransition");
    EXPECT_GE(watch.waitForLine(
                  [](const json& l) { return mirror("mixer", "volume")(l) && l["value"].get<double>() >= 0.0; }),
              0);
    EXPECT_GE(watch.waitForLine(
                  [](const json& l) { return mirror("mixer", "transitionType")(l) && l["value"] == "MXTransition"; }),
              0);

    // The crossfader: the mirror moves at once, then the app's status confirms it.
    std::size_t from = watch.lines().size();
    watch.send(R"({"mixer": 2, "params": {"crossfaderPosition": 0.75}})");
    const long sent = watch.waitForLine(
        [](const json& l) { return mirror("mixer", "crossfaderPosition")(l) && l["via"] == "send"; }, from);
    ASSERT_GE(sent, 0);
    EXPECT_GE(watch.waitForLine(
                  [](const json& l) {
                      return mirror("mixer", "crossfaderPosition")(l) && l["via"] == "mixerStatus" &&
                             std::fabs(l["value"].get<double>() - 0.75) <= 0.005;
                  },
                  std::size_t(sent)),
              0);

    from = watch.lines().size();
    watch.send(R"({"mixer": 10, "params": {"transitionType": "MXBackspinTransition"}})");
    EXPECT_GE(watch.waitForLine(
                  [](const json& l) {
                      return mirror("mixer", "transitionType")(l) && l["value"] == "MXBackspinTransition" &&
                             l["via"] == "mixerStatus";
                  },
                  from),
              0);
    from = watch.lines().size();
    watch.send(R"({"turntable": 2, "action": 1, "reply": true})");
    EXPECT_GE(watch.waitForLine([](const json& l) { return l.value("reply", 0) == 1; }, from), 0);
    EXPECT_GE(watch.waitForLine([](const json& l) { return mirror("turntable2", "playing")(l) && l["value"] == false; },
                                from),
              0);

    // The app stops cleanly; the watch sees it go and changes nothing after.
    from = watch.lines().size();
    EXPECT_TRUE(exitedCleanly(app.stop(SIGTERM)));
    const long gone = watch.waitForLine([](const json& l) { return l.value("link", "") == "disconnected"; }, from);
    ASSERT_GE(gone, 0);
    const fs::path defaults = dir / "config" / "defaults.plist";
    EXPECT_NEAR(std::stod("0" + plistValue(defaults, "print(d['MXModel']['mixer.masterCrossfade'])")), 0.75, 0.005);
    EXPECT_EQ(plistValue(defaults, "print(d['MXTransitionName'])"), "MXBackspinTransition\n");

    // Started again over the socket it left, the app is found again and fills the mirror anew.
    ChildGuard again(startApp());
    const long back = watch.waitForLine([](const json& l) { return l.value("link", "") == "connected"; },
                                        std::size_t(gone), kStartSeconds);
    ASSERT_GE(back, 0);
    for (std::size_t i = std::size_t(gone) + 1; i < std::size_t(back); ++i)
        EXPECT_FALSE(watch.lines()[i].contains("object")) << watch.lines()[i].dump();
    EXPECT_GE(watch.waitForLine([](const json& l) { return mirror("mixer", "volume")(l) && l["via"] == "mixerStatus"; },
                                std::size_t(back)),
              0);

    EXPECT_TRUE(exitedCleanly(watch.stop(SIGTERM)));
    EXPECT_TRUE(exitedCleanly(again.stop(SIGTERM)));
}

TEST_F(WatchAndApp, AWatchStartedAgainIsServedAndASecondAppLeavesTheLinkToTheFirst) {
    ChildGuard app(startApp());
    ASSERT_GT(app.pid(), 0);
    auto mixerStatus = [](const json& l) { return mirror("mixer", "volume")(l) && l["via"] == "mixerStatus"; };
    {
        fs::create_directories(dir / "first");
        WatchProgram first(env, dir / "first");
        ASSERT_GE(first.waitForLine(mixerStatus, 0, kStartSeconds), 0) << readTextFile((dir / "app.log").string());
        first.stop(SIGKILL);
    }
    WatchProgram watch(env, dir);
    ASSERT_GE(watch.waitForLine(mixerStatus), 0);

    // A second app on the profile runs without the link and says so once.
    ChildGuard second(startApp("second.log"));
    const std::string busy = "another MixloApp serves the watch link";
    ASSERT_TRUE(waitFor([&] { return readTextFile((dir / "second.log").string()).find(busy) != std::string::npos; },
                        kStartSeconds));
    const std::size_t from = watch.lines().size();
    watch.send(R"({"mixer": 11, "reply": true})");
    EXPECT_GE(watch.waitForLine([](const json& l) { return l.value("reply", 0) == 1; }, from), 0);
    EXPECT_TRUE(exitedCleanly(second.stop(SIGTERM)));
    const std::string secondLog = readTextFile((dir / "second.log").string());
    EXPECT_EQ(secondLog.find(busy), secondLog.rfind(busy));

    // The first app killed: the watch notices, and nothing of the mirror changes after.
    const std::size_t before = watch.lines().size();
    app.stop(SIGKILL);
    const long gone = watch.waitForLine([](const json& l) { return l.value("link", "") == "disconnected"; }, before);
    ASSERT_GE(gone, 0);
    EXPECT_TRUE(exitedCleanly(watch.stop(SIGTERM)));
    for (std::size_t i = std::size_t(gone) + 1; i < watch.lines().size(); ++i)
        EXPECT_FALSE(watch.lines()[i].contains("object")) << watch.lines()[i].dump();
    EXPECT_EQ(readTextFile((dir / "app.log").string()).find("Error"), std::string::npos);
}

// A phone of this process that sends what no app would (invalid UTF-8 and NUL cannot
// be written as a property list here; the frame fuzzer covers it): the watch
// reads it as none, 0 or its limit, stays up and keeps writing valid JSON.
TEST(WatchAndFakePhone, HostileStateIsReadSafelyAndAnUnknownIdentifierIsRefused) {
    using watch::MXAWMessageChannel;
    TempFolder folder;
    const fs::path dir = folder.path();
    const std::string run = (dir / "run").string();
    std::unique_ptr<MXAWMessageChannel> phone = MXAWMessageChannel::openPhone(
        run, {"MXTransition"}, [](const Dictionary&, const MXAWMessageChannel::Reply&) {});
    ASSERT_TRUE(phone);
    WatchProgram watch(environmentWith({{"MIXLO_HOME", dir.string()}, {"MIXLO_RUNTIME_DIR", ""}}), dir);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return phone->isConnected(); }, kStartSeconds));

    std::string title(100 * 1024, 't');
    title[5] = '\x01';
    title[6] = '\x7f';
    Data png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0,    13,
                'I',  'H', 'D', 'R', 0,    0,    0x75, 0x30, 0, 0, 0x75, 0x30};
    png.resize(1024, 0);
    Array names;
    for (int i = 0; i < 10000; ++i) names.push_back(Value("T" + std::to_string(i)));
    const double nan = std::nan("");
    phone->storeMessage("turntableStatus1", Dictionary{{"playing", Value(true)},
                                                       {"currentTime", Value(nan)},
                                                       {"bpm", Value(1e30)},
                                                       {"key", Value(std::string("\x01\x1b[2J"))},
                                                       {"fxName", Value(title)}});
    phone->storeMessage("turntableSongInfo1",
                        Dictionary{{"currentSong", Value(Dictionary{{"name", Value(title)},
                                                                    {"duration", Value(0.0)},
                                                                    {"songID", Value("1")},
                                                                    {"artworkImage", Value(png)}})}});
    phone->storeMessage("mixerStatus", Dictionary{{"volume", Value(HUGE_VAL)}, {"availableTransitions", Value(names)}});
    phone->storeMessage("bogus", Dictionary{{"x", Value(1)}});
    phone->storeMessage("turntableStatus2", Dictionary{{"bpm", Value(127.9f)}});  // a valid one after them

    ASSERT_GE(watch.waitForLine([](const json& l) { return mirror("turntable2", "bpm")(l) && l["value"] == 127; }), 0)
        << readTextFile((dir / "watch.log").string());
    auto last = [&](const char* object, const char* key) {
        json value;
        for (const json& l : watch.lines())
            if (mirror(object, key)(l)) value = l["value"];
        return value;
    };
    EXPECT_EQ(last("turntable1", "bpm"), 999);
    EXPECT_EQ(last("turntable1", "currentTime"), 0);
    EXPECT_EQ(last("turntable1", "key"), "\x01\x1b[2J");  // control characters stay text, escaped in JSON
    EXPECT_EQ(last("turntable1", "fxName"), nullptr);
    const json song = last("turntable1", "song");
    ASSERT_TRUE(song.is_object());
    EXPECT_EQ(song["name"], nullptr);
    EXPECT_EQ(song["duration"], 0);
    EXPECT_EQ(song["artwork"], nullptr);
    EXPECT_EQ(last("mixer", "volume"), 0.0);  // not finite: 0
    EXPECT_EQ(last("mixer", "availableTransitions").size(), 64u);
    EXPECT_FALSE(waitForExit(watch.pid(), 0.0).has_value());  // still running
    const std::string log = readTextFile((dir / "watch.log").string());
    EXPECT_NE(log.find("an unknown message identifier"), std::string::npos) << log;
    EXPECT_TRUE(exitedCleanly(watch.stop(SIGTERM)));
}

// A 3000 x 3000 cover goes to the watch scaled to 400 x 400 px.
TEST_F(WatchAndApp, ALargeCoverReachesTheWatchScaledToFourHundredPixels) {
    AudioFileFormat format;
    format.samples = AudioFileFormat::Samples::Pcm16;
    const fs::path art = dir / "art.flac";
    ASSERT_TRUE(writeSineFile(art.string(), format, 440.0, 3.0, 0.5f));
    addRedCover(art, 3000);
    ChildGuard app(
        spawnProcess({MIXLO_APP_PATH, "--headless", art.string()}, {(dir / "app.log").string(), "", true}, env));
    WatchProgram watch(env, dir);
    const long song = watch.waitForLine(
        [](const json& l) {
            return mirror("turntable2", "song")(l) && l["value"].is_object() && l["value"]["artwork"].is_object();
        },
        0, kStartSeconds);
    ASSERT_GE(song, 0) << readTextFile((dir / "app.log").string());
    EXPECT_EQ(watch.lines()[song]["value"]["artwork"], (json{{"width", 400}, {"height", 400}}));
    EXPECT_TRUE(exitedCleanly(watch.stop(SIGTERM)));
    EXPECT_TRUE(exitedCleanly(app.stop(SIGTERM)));
}

// The texts of every run drawn fully in a frame of a program's text-run log.
std::vector<std::string> loggedTexts(const fs::path& log) {
    std::vector<std::string> texts;
    std::istringstream in(readTextFile(log.string()));
    for (std::string line; std::getline(in, line);) {
        const json frame = json::parse(line, nullptr, false);
        if (frame.is_discarded() || !frame.contains("runs")) continue;
        for (const json& run : frame["runs"])
            if (run.value("opacity", 0.0) > 0.99) texts.push_back(run.value("text", ""));
    }
    return texts;
}

// The glance asks for the active deck's song when it connects: the one deck playing.
TEST_F(WatchAndApp, TheGlanceShowsThePlayingDecksTitleAndAWatchAloneLeavesTheAppsDefaultsAlone) {
    // Long enough to be still playing when a slow glance connects; mono at a low rate keeps the file small.
    AudioFileFormat format;
    format.samples = AudioFileFormat::Samples::Pcm16;
    format.sampleRate = 8000;
    format.channels = 1;
    ASSERT_TRUE(writeSineFile(tone.string(), format, 440.0, 300.0, 0.5f));
    {
        TagLib::FileRef file(tone.c_str());
        file.tag()->setTitle("Watch Tone");
        file.tag()->setArtist("Fixture Artist");
        ASSERT_TRUE(file.save());
    }
    ChildGuard app(startApp());
    ASSERT_GT(app.pid(), 0);
    {
        fs::create_directories(dir / "pages");
        WatchProgram pages(env, dir / "pages");
        ASSERT_GE(
            pages.waitForLine([](const json& l) { return mirror("turntable2", "playing")(l) && l["value"] == true; }, 0,
                              kStartSeconds),
            0)
            << readTextFile((dir / "app.log").string());
        EXPECT_TRUE(exitedCleanly(pages.stop(SIGTERM)));
    }
    const fs::path runs = dir / "glance-runs.jsonl";
    std::vector<std::string> glanceEnv = env;
    glanceEnv.push_back("MIXLO_TEXT_RUN_LOG=" + runs.string());
    WatchProgram glance(glanceEnv, dir, {"--headless", "--glance"});
    ASSERT_GT(glance.pid(), 0);
    auto shows = [&](const std::string& text) {
        const std::vector<std::string> texts = loggedTexts(runs);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(waitFor([&] { return shows("Watch Tone") && shows("Fixture Artist"); }, kStartSeconds))
        << readTextFile((dir / "watch.log").string()) << readTextFile((dir / "app.log").string());
    EXPECT_TRUE(exitedCleanly(glance.stop(SIGTERM)));
    EXPECT_TRUE(exitedCleanly(app.stop(SIGTERM)));

    // A watch alone on the profile the app left: switching the transition mode
    // is the watch's own setting, and the app's defaults stay byte for byte.
    const fs::path defaults = dir / "config" / "defaults.plist";
    const std::string before = readTextFile(defaults.string());
    ASSERT_FALSE(before.empty());
    fs::create_directories(dir / "alone");
    WatchProgram alone(env, dir / "alone");
    ASSERT_GE(alone.waitForLine([](const json& l) { return mirror("mixer", "transitionMode")(l); }, 0, kStartSeconds),
              0)
        << readTextFile((dir / "alone" / "watch.log").string());
    alone.send(R"({"press": "MXAWMixerInterfaceController.showTransitions"})");
    ASSERT_GE(alone.waitForLine([](const json& l) {
        return screen("MXAWTransitionsInterfaceController", "presented")(l) && l["value"] == true;
    }),
              0);
    alone.send(R"({"press": "MXAWTransitionsInterfaceController.toggleTransitionMode"})");
    EXPECT_GE(alone.waitForLine([](const json& l) { return mirror("mixer", "transitionMode")(l) && l["value"] == 1; }),
              0)
        << readTextFile((dir / "alone" / "watch.log").string());
    EXPECT_TRUE(exitedCleanly(alone.stop(SIGTERM)));
    EXPECT_EQ(readTextFile(defaults.string()), before);
    EXPECT_EQ(plistValue(dir / "config" / "watch-defaults.plist", "print(d['MXAWMixerTransitionMode'])"), "1\n");
}

// A glance connected while deck 1 is active follows the active deck: the song
// already on deck 2 reaches it when the crossfader makes deck 2 active.
TEST_F(WatchAndApp, AGlanceShowsTheSongOfADeckThatBecomesActiveAfterItConnected) {
    auto crossfaderAt = [](double position) {
        return [position](const json& l) {
            return mirror("mixer", "crossfaderPosition")(l) && l["via"] == "mixerStatus" &&
                   std::fabs(l["value"].get<double>() - position) < 0.005;
        };
    };
    auto songOnDeck2 = [](const json& l) {
        return mirror("turntable2", "song")(l) && l["value"].is_object() && l["value"]["name"] == "Watch Tone";
    };
    // The app's saved crossfader at deck 1's side, so deck 1 is active from its next start.
    {
        ChildGuard app(startApp("first-app.log"));
        ASSERT_GT(app.pid(), 0);
        fs::create_directories(dir / "first");
        WatchProgram watch(env, dir / "first");
        ASSERT_GE(watch.waitForLine(songOnDeck2, 0, kStartSeconds), 0)
            << readTextFile((dir / "first-app.log").string());
        watch.send(R"({"mixer": 2, "params": {"crossfaderPosition": 0.0}})");
        ASSERT_GE(watch.waitForLine(crossfaderAt(0.0)), 0);
        EXPECT_TRUE(exitedCleanly(watch.stop(SIGTERM)));
        EXPECT_TRUE(exitedCleanly(app.stop(SIGTERM)));
    }

    const fs::path runs = dir / "glance-runs.jsonl";
    std::vector<std::string> glanceEnv = env;
    glanceEnv.push_back("MIXLO_TEXT_RUN_LOG=" + runs.string());
    fs::create_directories(dir / "glance");
    WatchProgram glance(glanceEnv, dir / "glance", {"--headless", "--glance"});
    ASSERT_GT(glance.pid(), 0);
    ChildGuard app(startApp());
    ASSERT_GT(app.pid(), 0);
    WatchProgram watch(env, dir);
    ASSERT_GE(watch.waitForLine(songOnDeck2, 0, kStartSeconds), 0) << readTextFile((dir / "app.log").string());
    ASSERT_GE(watch.waitForLine(crossfaderAt(0.0)), 0);
    ASSERT_GE(glance.waitForLine([](const json& l) { return l.value("link", "") == "connected"; }, 0, kStartSeconds),
              0);
    auto shows = [&](const std::string& text) {
        const std::vector<std::string> texts = loggedTexts(runs);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // Deck 1 is active and empty: the glance has nothing to show yet.
    ASSERT_FALSE(shows("Watch Tone"));

    watch.send(R"({"mixer": 2, "params": {"crossfaderPosition": 1.0}})");
    ASSERT_GE(watch.waitForLine(crossfaderAt(1.0)), 0);
    EXPECT_TRUE(waitFor([&] { return shows("Watch Tone") && shows("Fixture Artist"); }, kStepSeconds))
        << readTextFile((dir / "glance" / "watch.log").string()) << readTextFile((dir / "app.log").string());
    EXPECT_TRUE(exitedCleanly(glance.stop(SIGTERM)));
    EXPECT_TRUE(exitedCleanly(watch.stop(SIGTERM)));
    EXPECT_TRUE(exitedCleanly(app.stop(SIGTERM)));
}

}  // namespace
}  // namespace mixlo::test::watchprograms
