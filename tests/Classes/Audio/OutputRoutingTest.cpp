// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "platform/audio/AudioSession.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

AudioOutputPort port(const std::string& uid, int channels) {
    AudioOutputPort p{uid, uid, {}};
    for (int n = 1; n <= channels; ++n) p.channels.push_back(uid + ":" + std::to_string(n));
    return p;
}

// A device that routes its four outputs: its route is what the test says,
// and it records where it was told to send them.
class RoutingDevice : public test::StubAudioDevice, public AudioOutputRouter {
public:
    explicit RoutingDevice(std::vector<AudioOutputPort> route) : StubAudioDevice(4), route(std::move(route)) {}
    std::vector<AudioOutputPort> outputPorts() const override {
        return isRunning() ? route : std::vector<AudioOutputPort>();
    }
    bool routeOutputs(const std::vector<std::string>& destinations, Ref<Error>* error) override {
        routed.push_back(destinations);
        if (failWith) return setError(error, Error::make(kAudioErrorDomain, 204, "cannot connect", failWith));
        return true;
    }
    const std::vector<std::string>& last() const { return routed.back(); }

    std::vector<AudioOutputPort> route;
    std::vector<std::vector<std::string>> routed;
    int failWith = 0;
};

using Pairs = std::vector<MXTAudioController::OutputChannelPair>;

MXTAudioController::OutputChannelPair row(const std::string& uid, std::uint32_t channel, const std::string& detail,
                                          bool master, bool monitor) {
    MXTAudioController::OutputChannelPair pair;
    pair.portName = pair.uid = uid;
    pair.channel = channel;
    pair.detail = detail;
    pair.master = master;
    pair.monitor = monitor;
    pair.monitorSelectable = !master;
    return pair;
}

// The engine on a device of the test's choosing, with the session's watch
// on the run loop's manual clock.
class OutputRouting : public testing::Test {
protected:
    void SetUp() override {
        // The watch's steps also bring the defaults' delayed write.
        std::filesystem::create_directories(home.dir() / "config");
        test::resetModel();
        RunLoop::main().setClock(clock);
    }
    void TearDown() override {
        controller = nullptr;
        AudioSession::sharedInstance().setDevice(nullptr);
        RunLoop::main().runOnce();
        RunLoop::main().setClock(std::make_shared<SystemClock>());
    }
    void build(Ref<AudioDevice> on) {
        device = std::move(on);
        controller = make<MXTAudioController>(nullptr, device);
        controller->awakeFromNib();
        RunLoop::main().runOnce();  // the session's route change
    }
    // The watch's next look.
    void watch() {
        RunLoop::main().advance(0.5);
        RunLoop::main().runOnce();  // the route change it posts
    }
    void choose(const std::string& master, std::int64_t masterChannel, const std::string& monitor,
                std::int64_t monitorChannel) {
        controller->setChannelMapMasterPortUID(master);
        controller->setChannelMapMasterPortChannel(masterChannel);
        controller->setChannelMapMonitorPortUID(monitor);
        controller->setChannelMapMonitorPortChannel(monitorChannel);
    }

    test::EngineTestHome home;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Ref<AudioDevice> device;
    Ref<MXTAudioController> controller;
};

TEST_F(OutputRouting, PortsPairsAndTheMultiRouteFlagFollowTheRoute) {
    auto routing = make<RoutingDevice>(std::vector<AudioOutputPort>{port("system", 2), port("usb", 4)});
    build(routing);
    const Value ports = controller->valueForKey("outputPorts");
    ASSERT_EQ(ports.arrayValue().size(), 2u);
    EXPECT_EQ(ports.arrayValue()[1].dictionaryValue().get("portName"), Value(std::string("usb")));
    EXPECT_EQ(ports.arrayValue()[1].dictionaryValue().get("UID"), Value(std::string("usb")));
    EXPECT_EQ(ports.arrayValue()[1].dictionaryValue().get("channels").arrayValue().size(), 4u);
    EXPECT_TRUE(controller->isMultiRouteAudioEnabled());
    EXPECT_EQ(controller->valueForKey("outputChannelPairCount"), Value(std::int64_t{3}));
    // Without choices the main pair is the first and the monitor the next: what the outputs play through.
    EXPECT_EQ(controller->outputChannelPairs(),
              (Pairs{row("system", 0, "", true, false), row("usb", 0, "ch 1-2", false, true),
                     row("usb", 2, "ch 3-4", false, false)}));
    EXPECT_EQ(routing->last(), (std::vector<std::string>{"system:1", "system:2", "usb:1", "usb:2"}));
    std::uint32_t channel = 99;
    EXPECT_EQ(controller->outputPortForChannelPairIndex(2, &channel).dictionaryValue().get("UID"),
              Value(std::string("usb")));
    EXPECT_EQ(channel, 2u);
    channel = 99;
    EXPECT_TRUE(controller->outputPortForChannelPairIndex(3, &channel).isNil());
    EXPECT_EQ(channel, 99u);

    std::vector<std::string> changed;
    std::vector<Ref<Observation>> observations;
    for (const char* key : {"outputPorts", "outputChannelPairCount", "outputChannelPairs", "multiRouteAudioEnabled"})
        observations.push_back(
            controller->observe(key, ObservingNew, [&changed, key](const Change&) { changed.push_back(key); }));

    // The card pulled out: the watch sees it, the flag goes down, and the
    // choice that named it falls back to the one port left.
    routing->route = {port("system", 2)};
    watch();
    EXPECT_FALSE(controller->isMultiRouteAudioEnabled());
    EXPECT_EQ(controller->outputChannelPairCount(), 1u);
    for (const char* key : {"outputPorts", "outputChannelPairCount", "outputChannelPairs", "multiRouteAudioEnabled"})
        EXPECT_NE(std::find(changed.begin(), changed.end(), key), changed.end()) << key;
    EXPECT_EQ(controller->channelMapMonitorPortUID(), "");
    EXPECT_EQ(routing->last(), (std::vector<std::string>{"system:1", "system:2", "", ""}));

    // Back with three channels: the last pair is one channel, shown and routed alone.
    routing->route = {port("system", 2), port("usb", 3)};
    changed.clear();
    watch();
    EXPECT_TRUE(controller->isMultiRouteAudioEnabled());
    EXPECT_EQ(controller->outputChannelPairs(),
              (Pairs{row("system", 0, "", true, false), row("usb", 0, "ch 1-2", false, true),
                     row("usb", 2, "ch 3", false, false)}));
    controller->chooseOutputChannelPair(2, false);
    EXPECT_EQ(routing->last(), (std::vector<std::string>{"usb:3", "", "usb:1", "usb:2"}));

    // No change, no news; a user's NO is kept and the map applied again until the route changes.
    changed.clear();
    watch();
    EXPECT_TRUE(changed.empty());
    const std::size_t applied = routing->routed.size();
    controller->setMultiRouteAudioEnabled(false);
    EXPECT_FALSE(controller->isMultiRouteAudioEnabled());
    EXPECT_EQ(routing->routed.size(), applied + 1);
    routing->route = {port("system", 2), port("usb", 4)};
    watch();
    EXPECT_TRUE(controller->isMultiRouteAudioEnabled());
}

// Where each output goes for the choices, split output and the route.
TEST_F(OutputRouting, TheChoicesDecideWhereEachOutputGoes) {
    using Outputs = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<AudioOutputPort> route;
        std::string master;
        std::int64_t masterChannel;
        std::string monitor;
        std::int64_t monitorChannel;
        bool split;
        Outputs outputs;
        std::string monitorAfter;
        std::int64_t monitorChannelAfter;
    };
    const std::vector<AudioOutputPort> twoCards = {port("system", 2), port("usb", 4)};
    const std::vector<Case> cases = {
        {"no main choice: the first four channels", twoCards, "", 0, "usb", 2, false,
         Outputs{"system:1", "system:2", "usb:1", "usb:2"}, "usb", 2},
        {"main and monitor on one card", twoCards, "usb", 0, "usb", 2, false,
         Outputs{"usb:1", "usb:2", "usb:3", "usb:4"}, "usb", 2},
        {"monitor equal to main moves to the first other pair", twoCards, "usb", 0, "usb", 0, false,
         Outputs{"usb:1", "usb:2", "system:1", "system:2"}, "system", 0},
        {"split output clears the monitor", twoCards, "usb", 2, "system", 0, true, Outputs{"usb:3", "usb:4", "", ""},
         "", 0},
        {"an odd card's last pair is its one channel",
         {port("system", 2), port("usb", 3)},
         "usb",
         2,
         "usb",
         0,
         false,
         Outputs{"usb:3", "", "usb:1", "usb:2"},
         "usb",
         0},
        {"a gone monitor connects nothing", twoCards, "system", 0, "gone", 0, false,
         Outputs{"system:1", "system:2", "", ""}, "gone", 0},
        {"a pair past the card's channels connects nothing", twoCards, "usb", 4, "system", 0, false,
         Outputs{"", "", "system:1", "system:2"}, "system", 0},
        {"one pair only: the monitor has none",
         {port("system", 2)},
         "system",
         0,
         "system",
         0,
         false,
         Outputs{"system:1", "system:2", "", ""},
         "",
         0},
    };
    auto routing = make<RoutingDevice>(twoCards);
    build(routing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults::standard().setObject(Value(c.split), "MXTSplitOutput");
        routing->route = c.route;
        watch();
        choose(c.master, c.masterChannel, c.monitor, c.monitorChannel);
        controller->updateChannelMap();
        EXPECT_EQ(routing->last(), c.outputs);
        EXPECT_EQ(controller->channelMapMonitorPortUID(), c.monitorAfter);
        EXPECT_EQ(controller->channelMapMonitorPortChannel(), c.monitorChannelAfter);
    }
    UserDefaults::standard().setObject(Value(false), "MXTSplitOutput");

    // A failure is logged with the route's channel count.
    test::LogCapture log;
    routing->failWith = -17;
    controller->updateChannelMap();
    EXPECT_EQ(log.lines, std::vector<std::string>{"Error updating channel map: -17 (numChannels = 2)"});
}

// Tapping rows: the tapped pair becomes the choice and is applied; a row
// whose pair has gone stores no port and channel 0.
TEST_F(OutputRouting, ATappedPairIsChosenAndAGoneOneStoresNone) {
    auto routing = make<RoutingDevice>(std::vector<AudioOutputPort>{port("system", 2), port("usb", 4)});
    build(routing);
    controller->chooseOutputChannelPair(1, false);  // main on usb ch 1-2
    EXPECT_EQ(controller->channelMapMasterPortUID(), "usb");
    EXPECT_EQ(controller->channelMapMasterPortChannel(), 0);
    EXPECT_EQ(routing->last(), (std::vector<std::string>{"usb:1", "usb:2", "system:1", "system:2"}));
    EXPECT_EQ(controller->outputChannelPairs(),
              (Pairs{row("system", 0, "", false, true), row("usb", 0, "ch 1-2", true, false),
                     row("usb", 2, "ch 3-4", false, false)}));

    controller->chooseOutputChannelPair(2, true);
    EXPECT_EQ(routing->last(), (std::vector<std::string>{"usb:1", "usb:2", "usb:3", "usb:4"}));

    controller->chooseOutputChannelPair(3, true);
    EXPECT_EQ(controller->channelMapMonitorPortUID(), "");
    EXPECT_EQ(controller->channelMapMonitorPortChannel(), 0);
    EXPECT_EQ(routing->last(), (std::vector<std::string>{"usb:1", "usb:2", "", ""}));

    // A gone main pair is a missing main choice: the first four channels.
    controller->chooseOutputChannelPair(7, false);
    EXPECT_EQ(controller->channelMapMasterPortUID(), "");
    EXPECT_EQ(routing->last(), (std::vector<std::string>{"system:1", "system:2", "usb:1", "usb:2"}));
}

// One sound card: no routing, no ports, the flag stays down; a card picked
// by name is remembered and played through, unless the environment names one.
TEST_F(OutputRouting, WithoutRoutingTheUserPicksTheCard) {
    build(make<test::StubAudioDevice>(2));
    EXPECT_TRUE(controller->outputPorts().isNil());
    EXPECT_EQ(controller->outputChannelPairCount(), 0u);
    EXPECT_TRUE(controller->outputChannelPairs().empty());
    controller->setMultiRouteAudioEnabled(true);
    EXPECT_FALSE(controller->isMultiRouteAudioEnabled());
    EXPECT_EQ(controller->outputDevices().kind(), Value::Kind::Array);
    EXPECT_EQ(controller->currentOutputDevice(), "stub");

    ::setenv("MIXLO_AUDIO_DEVICE", "stub", 1);
    controller->chooseOutputDevice("null");
    RunLoop::main().runOnce();
    EXPECT_EQ(UserDefaults::standard().stringForKey("MXAudioDevice"), "null");
    EXPECT_EQ(controller->currentOutputDevice(), "stub");
    ::unsetenv("MIXLO_AUDIO_DEVICE");

    std::vector<Value> current;
    auto observation = controller->observe("currentOutputDevice", ObservingNew,
                                           [&](const Change& change) { current.push_back(change.newValue); });
    controller->chooseOutputDevice("null");
    RunLoop::main().runOnce();
    EXPECT_EQ(controller->currentOutputDevice(), "null");
    EXPECT_EQ(AudioSession::sharedInstance().device(), controller->device());
    EXPECT_TRUE(controller->isGraphRunning());
    EXPECT_EQ(current, std::vector<Value>{Value(std::string("null"))});
    EXPECT_EQ(AudioSession::sharedInstance().preferredDevice(), "null");
    AudioSession::sharedInstance().setPreferredDevice("");
    UserDefaults::standard().removeObject("MXAudioDevice");
}

}  // namespace
}  // namespace mixlo
