// SPDX-License-Identifier: GPL-3.0-or-later
// Peers that break the frame rules: each is refused with a warning, and the
// server stays up for the next frame or the next peer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/runtime/PropertyList.h"
#include "tests/platform/ipc/LinkTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

Data text(const std::string& s) { return Data(s.begin(), s.end()); }

Data binary(const Value& value) { return PropertyList::toData(value, PropertyList::Format::Binary); }

Value nested(int depth) {
    Value value = Value(Array{});
    for (int i = 0; i < depth; ++i) value = Value(Array{value});
    return value;
}

class HostilePeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.refuseType = "wrong";
        ASSERT_TRUE(server.serve(folder));
    }
    // A peer that has said hello and been taken in.
    std::unique_ptr<RawPeer> greetedPeer() {
        auto peer = std::make_unique<RawPeer>(socketPath);
        EXPECT_TRUE(peer->readFrame().has_value());
        peer->sendHello();
        std::size_t before = server.connected.size();
        EXPECT_TRUE(runUntil([&] { return server.connected.size() == before + 1; }));
        return peer;
    }

    TempFolder temp;
    std::string folder = temp / "run";
    std::string socketPath = folder + "/link.sock";
    LogCapture log;
    LinkEnd server;
};

TEST_F(HostilePeerTest, RefusedFramesAreWarnedAboutAndTheNextOneIsTaken) {
    struct Case {
        const char* name;
        Data body;
        const char* reason;
    } cases[] = {
        {"garbage", text("not a property list at all"), "not a binary property list"},
        {"an XML list", PropertyList::toData(Value(Dictionary{{"type", "message"}}), PropertyList::Format::XML),
         "not a binary property list"},
        {"a list nested 600 deep", binary(nested(600)), "refused a frame"},
        {"a damaged binary list", text("bplist00\xff\xff\xff"), "refused a frame"},
        {"an array at the root", binary(Value(Array{Value("type")})), "the root is not a dictionary"},
        {"a type that is a number", binary(Value(Dictionary{{"type", 3}})), "no \"type\" text"},
        {"a type the owner refuses", binary(Value(Dictionary{{"type", "wrong"}})), "a wrong type"},
        {"a second hello", binary(Value(Dictionary{{"type", "hello"}, {"protocol", 1}, {"role", "client"}})),
         "a second hello"},
    };
    auto peer = greetedPeer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.body.empty());
        std::size_t warnings = log.count("Warning: test link: refused a frame from pid");
        peer->sendBody(c.body);
        peer->sendFrame(message("note"));
        std::size_t received = server.received.size();
        ASSERT_TRUE(runUntil([&] { return server.received.size() == received + 1; }));
        EXPECT_EQ(log.count("Warning: test link: refused a frame from pid"), warnings + 1);
        EXPECT_GE(log.count(c.reason), 1u);
        EXPECT_EQ(server.received.back().get("identifier").stringValue(), "note");
    }
    EXPECT_TRUE(server.disconnected.empty());
}

TEST_F(HostilePeerTest, BrokenGreetingsAndLengthsCloseTheConnection) {
    struct Case {
        const char* name;
        bool greet;
        Data bytes;
        const char* warning;
    } cases[] = {
        {"no hello", false, *ipc::encodeFrame(message("note")), "no hello of protocol 1"},
        {"protocol 2", false, *ipc::encodeFrame(Dictionary{{"type", "hello"}, {"protocol", 2}, {"role", "client"}}),
         "no hello of protocol 1"},
        {"a protocol as text", false,
         *ipc::encodeFrame(Dictionary{{"type", "hello"}, {"protocol", "1"}, {"role", "client"}}),
         "no hello of protocol 1"},
        {"the server's role", false,
         *ipc::encodeFrame(Dictionary{{"type", "hello"}, {"protocol", 1}, {"role", "server"}}),
         "no hello of protocol 1"},
        {"a length of 0", true, Data{0, 0, 0, 0}, "a frame length of 0 bytes"},
        {"a length of 2 GiB", true, Data{0x80, 0, 0, 0, 'b', 'p'}, "a frame length of 2147483648 bytes"},
        {"a length of 1 MiB + 1", true, Data{0, 0x10, 0, 1}, "a frame length of 1048577 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RawPeer> peer;
        if (c.greet) {
            peer = greetedPeer();
        } else {
            peer = std::make_unique<RawPeer>(socketPath);
        }
        peer->sendBytes(c.bytes);
        EXPECT_TRUE(peer->closedByPeer());
        EXPECT_GE(log.count(c.warning), 1u);
    }
    // The server still takes a well-behaved peer.
    auto peer = greetedPeer();
    peer->sendFrame(message("note"));
    EXPECT_TRUE(runUntil([&] { return server.received.size() == 1; }));
}

TEST_F(HostilePeerTest, TheTwentiethRefusalClosesTheConnection) {
    auto peer = greetedPeer();
    for (int i = 0; i < 19; ++i) peer->sendBody(text("garbage"));
    peer->sendFrame(message("note"));
    ASSERT_TRUE(runUntil([&] { return server.received.size() == 1; }));
    EXPECT_EQ(log.count("closed the connection"), 0u);
    peer->sendBody(text("garbage"));
    EXPECT_TRUE(peer->closedByPeer());
    EXPECT_EQ(log.count("refused a frame from pid"), 20u);
    EXPECT_EQ(log.count("after 20 refused frames"), 1u);
    EXPECT_TRUE(runUntil([&] { return server.disconnected.size() == 1; }));
}

// A frame sent a byte at a time, and a half frame that never ends, hold up no one.
TEST_F(HostilePeerTest, SlowAndStalledPeersHoldUpNoOne) {
    auto slow = greetedPeer();
    auto stalled = greetedPeer();
    Data frame = *ipc::encodeFrame(message("note"));
    stalled->sendBytes(Data(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(frame.size() / 2)));
    for (std::uint8_t byte : frame) slow->sendBytes(Data{byte});
    ASSERT_TRUE(runUntil([&] { return server.received.size() == 1; }));
    auto other = greetedPeer();
    other->sendFrame(message("note"));
    EXPECT_TRUE(runUntil([&] { return server.received.size() == 2; }));
}

// A peer that sends requests faster than the main loop handles them: what
// waits for the main loop stays bounded (the peer waits in its socket), and
// every frame arrives, in order, once the loop runs.
TEST_F(HostilePeerTest, AFloodOfFramesWaitsInThePeersSocketNotInTheProgram) {
    auto flood = greetedPeer();
    constexpr int kFrames = 20000;
    std::atomic<int> written{0};
    std::thread sender([&] {
        for (int i = 0; i < kFrames; ++i) {
            flood->sendFrame(message("note", Value(Dictionary{{"n", Value(std::int64_t(i))}})));
            ++written;
        }
    });
    // The main loop does not run meanwhile: the link reads as far as its bound.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(written.load(), kFrames);
    ASSERT_TRUE(runUntil([&] { return server.received.size() == kFrames; }, 120.0));
    sender.join();
    for (int i = 0; i < kFrames; i += 997)
        EXPECT_EQ(server.received[static_cast<std::size_t>(i)].get("contents").dictionaryValue().get("n").int64Value(),
                  i);
}

}  // namespace
