// SPDX-License-Identifier: GPL-3.0-or-later
// What a sender does when its peer does not read.
#include <gtest/gtest.h>

#include "tests/platform/ipc/LinkTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

constexpr std::size_t kFillSize = 256 * 1024;

Dictionary fill(int n) {
    return Dictionary{{"type", "message"}, {"identifier", "fill"}, {"n", n}, {"pad", Value(Data(kFillSize, 7))}};
}

class SendQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.serve(folder));
        peer = std::make_unique<RawPeer>(socketPath);
        ASSERT_TRUE(peer->readFrame().has_value());
        peer->sendHello();
        ASSERT_TRUE(runUntil([&] { return server.connected.size() == 1; }));
    }

    TempFolder temp;
    std::string folder = temp / "run";
    std::string socketPath = folder + "/link.sock";
    LogCapture log;
    LinkEnd server;
    std::unique_ptr<RawPeer> peer;
};

// Each queued snapshot of an identifier stands for all before it: only the
// newest unsent one goes out, in the place of the first.
TEST_F(SendQueueTest, AnUnsentFrameIsReplacedByANewerOneOfItsKey) {
    ipc::ConnectionID id = server.connected[0];
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(server.link->send(id, fill(i)));
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(server.link->send(id, message("status", Value(i)), "status"));
    ASSERT_TRUE(server.link->send(id, message("progress", Value(9)), "progress"));

    std::vector<std::string> seen;
    for (int i = 0; i < 10; ++i) {
        auto frame = peer->readFrame();
        ASSERT_TRUE(frame.has_value());
        const std::string identifier = frame->get("identifier").stringValue();
        seen.push_back(identifier == "fill" ? "fill"
                                            : identifier + "=" + std::to_string(frame->get("contents").intValue()));
    }
    std::vector<std::string> expected(8, "fill");
    expected.push_back("status=3");
    expected.push_back("progress=9");
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(peer->readFrame(0.2).has_value());
    EXPECT_TRUE(server.disconnected.empty());
}

TEST_F(SendQueueTest, APeerThatNeverReadsIsCutOffAtTheBound) {
    ipc::ConnectionID id = server.connected[0];
    int sent = 0;
    while (server.link->send(id, fill(sent)) && sent < 100) ++sent;
    // The socket's own buffer takes a few frames; the queue takes 4 MiB more.
    EXPECT_GE(sent, static_cast<int>(4 * 1024 * 1024 / kFillSize));
    EXPECT_LT(sent, 100);
    EXPECT_EQ(log.count("Warning: test link: disconnected pid"), 1u);
    EXPECT_TRUE(runUntil([&] { return server.disconnected.size() == 1; }));
    EXPECT_TRUE(peer->closedByPeer());
    EXPECT_FALSE(server.link->send(id, message("status")));
}

}  // namespace

namespace {

// Writing to a peer that has gone raises no SIGPIPE: the sender sees the loss.
TEST_F(SendQueueTest, APeerThatVanishesMidWriteIsDroppedWithoutASignal) {
    ipc::ConnectionID id = server.connected[0];
    peer.reset();
    // The first sends are written straight from this thread, before the I/O
    // thread has seen the end of the stream.
    while (server.link->send(id, message("status"))) {
    }
    EXPECT_TRUE(runUntil([&] { return server.disconnected.size() == 1; }));
}

}  // namespace
