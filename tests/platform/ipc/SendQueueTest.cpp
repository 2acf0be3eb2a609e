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
        ASSERT_TRUE(phone.serve(folder));
        peer = std::make_unique<RawPeer>(socketPath);
        ASSERT_TRUE(peer->readFrame().has_value());
        peer->sendHello();
        ASSERT_TRUE(runUntil([&] { return phone.connected.size() == 1; }));
    }

    TempFolder temp;
    std::string folder = temp / "run";
    std::string socketPath = folder + "/watch.sock";
    LogCapture log;
    LinkEnd phone;
    std::unique_ptr<RawPeer> peer;
};

// Each queued snapshot of an identifier stands for all before it: only the
// newest unsent one goes out, in the place of the first.
TEST_F(SendQueueTest, AnUnsentFrameIsReplacedByANewerOneOfItsKey) {
    ipc::ConnectionID id = phone.connected[0];
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(phone.link->send(id, fill(i)));
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(phone.link->send(id, message("mixerStatus", Value(i)), "mixerStatus"));
    ASSERT_TRUE(phone.link->send(id, message("turntableStatus1", Value(9)), "turntableStatus1"));

    std::vector<std::string> seen;
    for (int i = 0; i < 10; ++i) {
        auto frame = peer->readFrame();
        ASSERT_TRUE(frame.has_value());
        const std::string identifier = frame->get("identifier").stringValue();
        seen.push_back(identifier == "fill" ? "fill"
                                            : identifier + "=" + std::to_string(frame->get("contents").intValue()));
    }
    std::vector<std::string> expected(8, "fill");
    expected.push_back("mixerStatus=3");
    expected.push_back("turntableStatus1=9");
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(peer->readFrame(0.2).has_value());
    EXPECT_TRUE(phone.disconnected.empty());
}

TEST_F(SendQueueTest, APeerThatNeverReadsIsCutOffAtTheBound) {
    ipc::ConnectionID id = phone.connected[0];
    int sent = 0;
    while (phone.link->send(id, fill(sent)) && sent < 100) ++sent;
    // The socket's own buffer takes a few frames; the queue takes 4 MiB more.
    EXPECT_GE(sent, static_cast<int>(4 * 1024 * 1024 / kFillSize));
    EXPECT_LT(sent, 100);
    EXPECT_EQ(log.count("Warning: watch link: disconnected pid"), 1u);
    EXPECT_TRUE(runUntil([&] { return phone.disconnected.size() == 1; }));
    EXPECT_TRUE(peer->closedByPeer());
    EXPECT_FALSE(phone.link->send(id, message("mixerStatus")));
}

}  // namespace
