// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/audio/AudioSession.h"
#include "platform/audio/JackAudioDevice.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/JackPhysicalSink.h"
#include "tests/support/JackTestServer.h"

namespace mixlo {
namespace {

struct SilentSource : AudioRenderSource {
    void renderAudio(std::uint32_t n, AudioBufferList* output, const AudioTimeStamp&) override {
        for (std::uint32_t c = 0; c < output->numberBuffers; ++c)
            for (std::uint32_t i = 0; i < n; ++i) output->channel(c)[i] = 0.0f;
    }
};

std::string serverName(const char* what) {
    return std::string("mixlo-jackroute-") + what + "-" + std::to_string(::getpid());
}

std::vector<std::string> channels(const std::string& client, int count) {
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n) names.push_back(client + ":playback_" + std::to_string(n));
    return names;
}

std::vector<std::string> connections(const test::JackTestServer& server, int output) {
    return server.connections("mixlo:out_" + std::to_string(output));
}

// Every client with physical playback ports is a port of the route, the
// server's own first, then by name; the engine counts the channels of all of
// them and plays through the first four until told otherwise.
TEST(JackRoute, ListsEachCardOnceAndRoutesEachOutputWhereItIsTold) {
    test::JackTestServer server(serverName("list"), {.playbackPorts = 2});
    ASSERT_TRUE(server.start()) << "jackd did not start";
    test::JackPhysicalSink usb, card;
    ASSERT_TRUE(usb.start("usb", 12));
    const std::string cardName = "Card 2 \xC3\xA9";  // spaces and UTF-8 pass through
    ASSERT_TRUE(card.start(cardName, 1));

    const auto info = JackAudioDevice::probe();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->playbackPorts, 15u);
    auto device = make<JackAudioDevice>(*info);
    EXPECT_EQ(device->outputChannelCount(), 4u);
    EXPECT_TRUE(device->outputPorts().empty()) << "nothing is listed before the client opens";
    SilentSource source;
    ASSERT_TRUE(device->start(&source, nullptr));

    const std::vector<AudioOutputPort> ports = device->outputPorts();
    // A client's ports in the order of their numbers: playback_10 after playback_9.
    const std::vector<AudioOutputPort> expected = {{"system", "system", channels("system", 2)},
                                                   {cardName, cardName, channels(cardName, 1)},
                                                   {"usb", "usb", channels("usb", 12)}};
    EXPECT_EQ(ports, expected);
    const std::vector<std::vector<std::string>> atStart = {
        {"system:playback_1"}, {"system:playback_2"}, {cardName + ":playback_1"}, {"usb:playback_1"}};
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(connections(server, n), atStart[n - 1]) << n;

    // Routing replaces every connection; an empty name leaves an output unconnected.
    ASSERT_TRUE(device->routeOutputs({"usb:playback_11", "usb:playback_12", "system:playback_1", ""}, nullptr));
    const std::vector<std::vector<std::string>> routed = {
        {"usb:playback_11"}, {"usb:playback_12"}, {"system:playback_1"}, {}};
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(connections(server, n), routed[n - 1]) << n;

    // A channel that is not there fails with an error; the outputs before it stay routed.
    Ref<Error> error;
    EXPECT_FALSE(device->routeOutputs({"system:playback_2", "gone:playback_1"}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kAudioErrorDomain);
    EXPECT_EQ(error->code(), JackAudioDevice::kCannotConnect);
    EXPECT_EQ(connections(server, 1), std::vector<std::string>{"system:playback_2"});
    EXPECT_TRUE(connections(server, 2).empty());
    EXPECT_TRUE(connections(server, 3).empty());

    device->stop();
    EXPECT_TRUE(device->outputPorts().empty());
    error = nullptr;
    EXPECT_FALSE(device->routeOutputs({"system:playback_1"}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), JackAudioDevice::kNotRunning);
}

// A stop and start of the device (the graph is stopped while songs are
// analysed) keeps the routing it was given; a channel gone meanwhile is
// skipped, and the outputs after it are still connected.
TEST(JackRoute, TheRoutingOutlivesAStopAndStart) {
    test::JackTestServer server(serverName("restart"), {.playbackPorts = 4});
    ASSERT_TRUE(server.start()) << "jackd did not start";
    test::JackPhysicalSink usb, spare;
    ASSERT_TRUE(usb.start("usb", 2));
    ASSERT_TRUE(spare.start("spare", 1));
    auto device = make<JackAudioDevice>(*JackAudioDevice::probe());
    ASSERT_EQ(device->outputChannelCount(), 4u);
    SilentSource source;
    ASSERT_TRUE(device->start(&source, nullptr));
    ASSERT_TRUE(
        device->routeOutputs({"usb:playback_1", "usb:playback_2", "spare:playback_1", "system:playback_2"}, nullptr));

    device->stop();
    spare.stop(SIGKILL);
    ASSERT_TRUE(test::waitFor([&] { return server.ports().find("spare:") == std::string::npos; }, 5.0));
    ASSERT_TRUE(device->start(&source, nullptr));
    const std::vector<std::vector<std::string>> kept = {
        {"usb:playback_1"}, {"usb:playback_2"}, {}, {"system:playback_2"}};
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(connections(server, n), kept[n - 1]) << n;
    device->stop();

    // A device never routed starts on the first channels of the route.
    auto fresh = make<JackAudioDevice>(*JackAudioDevice::probe());
    ASSERT_TRUE(fresh->start(&source, nullptr));
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(connections(server, n), std::vector<std::string>{channels("system", 4)[n - 1]}) << n;
    fresh->stop();
}

// The session's watch tells of a card plugged in or out as a route change;
// one that gives the engine more outputs brings a new device with them.
TEST(JackRoute, TheWatchTellsOfCardsComingAndGoing) {
    test::JackTestServer server(serverName("watch"), {.playbackPorts = 2});
    ASSERT_TRUE(server.start()) << "jackd did not start";
    std::vector<Dictionary> changes;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        AudioSession::kRouteChangeNotification, nullptr, [&](const Notification& n) { changes.push_back(n.userInfo); });

    AudioSession& session = AudioSession::sharedInstance();
    test::JackPhysicalSink mono;
    ASSERT_TRUE(mono.start("mono", 1));
    auto first = make<JackAudioDevice>(*JackAudioDevice::probe());
    ASSERT_EQ(first->outputChannelCount(), 3u);
    SilentSource source;
    ASSERT_TRUE(first->start(&source, nullptr));
    session.setDevice(first);
    RunLoop::main().runOnce();
    changes.clear();

    session.checkDevice();  // the first look is no change
    session.checkDevice();
    RunLoop::main().runOnce();
    EXPECT_TRUE(changes.empty());

    // Plays through the session's device, as the engine does on a route change, and lets the watch look once.
    Ref<JackAudioDevice> running = first;
    auto follow = [&] {
        if (session.device() != running) {
            running->stop();
            running = Ref<JackAudioDevice>(dynamic_cast<JackAudioDevice*>(session.device().get()));
            ASSERT_TRUE(running);
            ASSERT_TRUE(running->start(&source, nullptr));
        }
        session.checkDevice();
        RunLoop::main().runOnce();
        changes.clear();
    };
    auto routeIs = [&](std::vector<std::string> uids) {
        return test::waitFor(
            [&] {
                std::vector<std::string> listed;
                for (const AudioOutputPort& port : running->outputPorts()) listed.push_back(port.uid);
                return listed == uids;
            },
            5.0);
    };

    // A second mono card: four channels in all, a device with four outputs.
    test::JackPhysicalSink other;
    ASSERT_TRUE(other.start("other", 1));
    ASSERT_TRUE(routeIs({"system", "mono", "other"}));
    session.checkDevice();
    RunLoop::main().runOnce();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].get("device"), Value(std::string("jack")));
    EXPECT_NE(session.device(), first);
    EXPECT_EQ(session.device()->outputChannelCount(), 4u);
    follow();

    // Pulled out again: three channels, a new device again.
    other.stop(SIGKILL);
    ASSERT_TRUE(routeIs({"system", "mono"}));
    session.checkDevice();
    RunLoop::main().runOnce();
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(session.device()->outputChannelCount(), 3u);
    follow();

    // Another card in place of one: the same count, the same device, told of once.
    const Ref<AudioDevice> third = session.device();
    mono.stop(SIGKILL);
    test::JackPhysicalSink replacement;
    ASSERT_TRUE(replacement.start("replacement", 1));
    ASSERT_TRUE(routeIs({"system", "replacement"}));
    session.checkDevice();
    session.checkDevice();
    RunLoop::main().runOnce();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].get("previousDevice"), Value(std::string("jack")));
    EXPECT_EQ(session.device(), third);

    running->stop();
    session.setDevice(nullptr);
    RunLoop::main().runOnce();
}

// A card whose ports the engine read before the watch looked (its ports
// appear one by one, and a route change in between has the engine read them
// all) still gets the engine a device with outputs for it.
TEST(JackRoute, ACardTheEngineReadFirstStillGetsItsOutputs) {
    test::JackTestServer server(serverName("read-first"), {.playbackPorts = 2});
    ASSERT_TRUE(server.start()) << "jackd did not start";
    AudioSession& session = AudioSession::sharedInstance();
    auto first = make<JackAudioDevice>(*JackAudioDevice::probe());
    SilentSource source;
    ASSERT_TRUE(first->start(&source, nullptr));
    session.setDevice(first);
    session.checkDevice();
    ASSERT_EQ(first->outputChannelCount(), 2u);

    test::JackPhysicalSink usb;
    ASSERT_TRUE(usb.start("usb", 4));
    ASSERT_TRUE(test::waitFor([&] { return session.outputPorts().size() == 2; }, 5.0));
    session.checkDevice();
    EXPECT_NE(session.device(), first);
    EXPECT_EQ(session.device()->outputChannelCount(), 4u);

    first->stop();
    session.setDevice(nullptr);
    RunLoop::main().runOnce();
}

}  // namespace
}  // namespace mixlo
