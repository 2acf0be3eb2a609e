// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include "platform/runtime/RunLoop.h"
#include "tests/platform/ipc/LinkTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "watch/Messages/MXAWMessageChannel.h"

using namespace mixlo;
using namespace mixlo::watch;

namespace {

const std::vector<std::string> kTransitions{"MXTransition", "MXBackspinTransition"};

bool runUntil(const std::function<bool()>& predicate) { return RunLoop::main().runUntil(predicate, 3.0); }

class MessageChannelTest : public ::testing::Test {
protected:
    void openPhone() {
        phone = MXAWMessageChannel::openPhone(
            folder, kTransitions, [this](const Dictionary& request, const MXAWMessageChannel::Reply& reply) {
                requests.push_back(request);
                if (reply) reply(Dictionary{});
            });
        ASSERT_TRUE(phone);
    }
    std::unique_ptr<MXAWMessageChannel> connectedWatch() {
        auto watch = MXAWMessageChannel::openWatch(folder);
        EXPECT_TRUE(runUntil([&] { return watch->isConnected() && phone->isConnected(); }));
        return watch;
    }

    TempFolder temp;
    std::string folder = temp / "run";
    test::LogCapture log;
    std::unique_ptr<MXAWMessageChannel> phone;
    std::vector<Dictionary> requests;
};

TEST_F(MessageChannelTest, AWatchGetsWhatThePhoneHeldAndEveryLaterStore) {
    openPhone();
    phone->storeMessage("mixerStatus", Dictionary{{"crossfaderPosition", 0.5}});
    phone->storeMessage("turntableSongInfo1", Dictionary{});
    auto watch = MXAWMessageChannel::openWatch(folder);
    std::vector<double> positions;
    watch->listenForMessage("mixerStatus", [&](const Dictionary& contents) {
        positions.push_back(contents.get("crossfaderPosition").doubleValue());
    });
    ASSERT_TRUE(runUntil([&] { return positions.size() == 1 && watch->readMessage("turntableSongInfo1"); }));
    EXPECT_EQ(positions[0], 0.5);

    phone->storeMessage("mixerStatus", Dictionary{{"crossfaderPosition", 0.75}});
    ASSERT_TRUE(runUntil([&] { return positions.size() == 2; }));
    EXPECT_EQ(watch->readMessage("mixerStatus")->get("crossfaderPosition").doubleValue(), 0.75);

    // Clearing is local: the phone's copy stays, and no listener hears it.
    watch->clearMessage("mixerStatus");
    EXPECT_FALSE(watch->readMessage("mixerStatus"));
    EXPECT_TRUE(phone->readMessage("mixerStatus"));
    watch->stopListeningForMessage("mixerStatus");
    phone->storeMessage("mixerStatus", Dictionary{{"crossfaderPosition", 0.25}});
    ASSERT_TRUE(runUntil([&] { return watch->readMessage("mixerStatus").has_value(); }));
    EXPECT_EQ(positions.size(), 2u);
}

TEST_F(MessageChannelTest, RequestsReachThePhoneAndARepliedOneIsAnswered) {
    openPhone();
    auto watch = connectedWatch();
    Dictionary pause{{"identifier", "turntableAction"},
                     {"contents", Value(Dictionary{{"turntable", 1}, {"action", 1}})}};
    EXPECT_TRUE(watch->sendRequest(pause));
    std::optional<Dictionary> answer;
    EXPECT_TRUE(watch->sendRequest(Dictionary{}, [&](const Dictionary& contents) { answer = contents; }));
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], pause);
    EXPECT_TRUE(answer->empty());
}

TEST_F(MessageChannelTest, ARefusedRequestNeverReachesThePhoneAndTheNextOneDoes) {
    openPhone();
    auto watch = connectedWatch();
    watch->sendRequest(Dictionary{
        {"identifier", "mixerAction"},
        {"contents", Value(Dictionary{{"action", 2}, {"params", Value(Dictionary{{"crossfaderPosition", 1.5}})}})}});
    watch->sendRequest(Dictionary{{"identifier", "mixerAction"}, {"contents", Value(Dictionary{{"action", 11}})}});
    ASSERT_TRUE(runUntil([&] { return requests.size() == 1; }));
    EXPECT_EQ(requests[0].get("contents").dictionaryValue().get("action").intValue(), 11);
    EXPECT_EQ(log.count("Warning: watch link: refused a frame from pid"), 1u);
    EXPECT_EQ(log.count("\"crossfaderPosition\" lies outside 0 to 1"), 1u);
}

TEST_F(MessageChannelTest, WhatAWatchStoresStaysWithThePhone) {
    openPhone();
    auto first = connectedWatch();
    auto second = connectedWatch();
    ASSERT_TRUE(runUntil([&] { return second->isConnected(); }));
    first->storeMessage("libraryAction", Dictionary{{"action", 3}, {"params", Value(Dictionary{})}});
    ASSERT_TRUE(runUntil([&] { return phone->readMessage("libraryAction").has_value(); }));
    RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_FALSE(second->readMessage("libraryAction"));
}

TEST_F(MessageChannelTest, TheWatchDropsRequestsWhileNoPhoneListensAndReconnects) {
    auto watch = MXAWMessageChannel::openWatch(folder);
    std::vector<bool> changes;
    watch->setConnectionHandler([&](bool connected) { changes.push_back(connected); });
    EXPECT_FALSE(watch->sendRequest(Dictionary{}));
    openPhone();
    ASSERT_TRUE(runUntil([&] { return watch->isConnected(); }));
    phone.reset();
    ASSERT_TRUE(runUntil([&] { return !watch->isConnected(); }));
    openPhone();
    ASSERT_TRUE(runUntil([&] { return watch->isConnected(); }));
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(watch->sendRequest(Dictionary{}));
    ASSERT_TRUE(runUntil([&] { return !requests.empty(); }));
}

}  // namespace

namespace {

TEST(MessageChannelSecondPhone, ASecondPhoneWarnsAndRunsWithoutTheLink) {
    TempFolder temp;
    test::LogCapture log;
    auto handler = [](const Dictionary&, const MXAWMessageChannel::Reply&) {};
    auto first = MXAWMessageChannel::openPhone(temp / "run", kTransitions, handler);
    ASSERT_TRUE(first);
    EXPECT_FALSE(MXAWMessageChannel::openPhone(temp / "run", kTransitions, handler));
    EXPECT_EQ(log.count("Warning: another MixloApp serves the watch link"), 1u);
}

}  // namespace

namespace {

// A client that asks for 100 000 replies and never reads them is cut off at
// its queue's bound, and a watch beside it still gets its answers.
TEST_F(MessageChannelTest, AClientThatNeverReadsItsRepliesIsCutOffAndOthersAreStillAnswered) {
    openPhone();
    auto watch = connectedWatch();
    test::RawPeer flooder(folder + "/watch.sock");
    ASSERT_TRUE(flooder.readFrame().has_value());
    flooder.sendHello(1, "watch");
    Data flood;
    for (int i = 0; i < 100'000; ++i) {
        Data frame =
            *ipc::encodeFrame(Dictionary{{"type", "request"}, {"request", Value(Dictionary{})}, {"replyID", i}});
        flood.insert(flood.end(), frame.begin(), frame.end());
    }
    // Sent from a thread of its own, as from another process: the link stops
    // reading a peer while its requests wait for the main loop, so a send from
    // the main loop itself would wait for ever.
    std::thread sender([&] { flooder.sendBytes(flood); });
    bool answered = false;
    ASSERT_TRUE(watch->sendRequest(Dictionary{}, [&](const Dictionary&) { answered = true; }));
    // 100 000 requests take a while to answer in a sanitizer build: the time is generous, not measured.
    const bool cutOff = RunLoop::main().runUntil(
        [&] { return answered && log.count("Warning: watch link: disconnected pid") == 1; }, 120.0);
    sender.join();
    ASSERT_TRUE(cutOff);
    EXPECT_TRUE(flooder.closedByPeer());
    EXPECT_TRUE(watch->isConnected());
}

}  // namespace
