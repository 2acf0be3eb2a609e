// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/ipc/LocalLink.h"
#include "platform/ipc/RuntimeFolder.h"
#include "tests/platform/ipc/LinkTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

bool logged(const LogCapture& log, const std::string& text) { return log.count(text) > 0; }

class LocalLinkTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::string folder = temp / "run";
    std::string socketPath = folder + "/link.sock";
    LogCapture log;
};

TEST_F(LocalLinkTest, TwoEndsExchangeFramesBothWays) {
    LinkEnd server, client;
    ASSERT_TRUE(server.serve(folder));
    client.connect(folder);
    ASSERT_TRUE(runUntil([&] { return server.connected.size() == 1 && client.connected.size() == 1; }));

    struct stat st {};
    ASSERT_EQ(lstat(socketPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Dictionary request{{"type", "request"}, {"request", Value(Dictionary{{"mixer", 3}})}};
    ASSERT_TRUE(client.link->send(client.connected[0], request));
    server.link->sendToAll(message("status", Value(Dictionary{{"position", 0.25}})));
    ASSERT_TRUE(runUntil([&] { return server.received.size() == 1 && client.received.size() == 1; }));
    EXPECT_EQ(server.received[0], request);
    EXPECT_EQ(client.received[0].get("contents").dictionaryValue().get("position").doubleValue(), 0.25);
    EXPECT_TRUE(logged(log, "test link: connected"));
}

TEST_F(LocalLinkTest, TheConnectingSideComesBackAfterTheServerRestarts) {
    LinkEnd server, client;
    ASSERT_TRUE(server.serve(folder));
    client.connect(folder);
    ASSERT_TRUE(runUntil([&] { return client.connected.size() == 1; }));

    server.link.reset();
    ASSERT_TRUE(runUntil([&] { return client.disconnected.size() == 1; }, 1.0));
    EXPECT_TRUE(logged(log, "test link: disconnected"));
    EXPECT_FALSE(client.link->send(client.connected[0], message("note")));

    // A killed server leaves its socket behind; the next one replaces it.
    {
        int stale = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(stale);
    }
    LinkEnd restarted;
    ASSERT_TRUE(restarted.serve(folder));
    ASSERT_TRUE(runUntil([&] { return client.connected.size() == 2 && restarted.connected.size() == 1; }));
    ASSERT_TRUE(client.link->send(client.connected[1], message("note")));
    ASSERT_TRUE(runUntil([&] { return restarted.received.size() == 1; }));
    EXPECT_EQ(log.count("disconnected"), 1u);
}

TEST_F(LocalLinkTest, ASecondServerFindsTheLockTakenAndLeavesTheFirstAlone) {
    LinkEnd server, second, client;
    ASSERT_TRUE(server.serve(folder));
    client.connect(folder);
    ASSERT_TRUE(runUntil([&] { return server.connected.size() == 1 && client.connected.size() == 1; }));
    EXPECT_FALSE(second.serve(folder));
    EXPECT_TRUE(logged(log, "Warning: another TestServer serves the test link"));
    server.link->sendToAll(message("progress"));
    ASSERT_TRUE(runUntil([&] { return client.received.size() == 1; }));
    EXPECT_TRUE(client.disconnected.empty());
}

// What the stopped server had posted to the run loop does not hold its lock.
TEST_F(LocalLinkTest, AStoppedServerFreesItsPlaceAtOnce) {
    LinkEnd server, client;
    ASSERT_TRUE(server.serve(folder));
    client.connect(folder);
    ASSERT_TRUE(runUntil([&] { return server.connected.size() == 1 && client.connected.size() == 1; }));
    client.link->send(client.connected[0], message("note"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the frame is posted, not yet run
    server.link.reset();
    LinkEnd next;
    EXPECT_TRUE(next.serve(folder));
    RunLoop::main().runOnce();
    EXPECT_TRUE(server.received.empty());
}

// Whatever is planted where the socket goes stays there, and no link starts.
TEST_F(LocalLinkTest, ThingsPlantedAtTheSocketAreLeftAndServeNothing) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;
    } cases[] = {
        {"a link", [this](const std::string& path) { symlink((temp / "elsewhere").c_str(), path.c_str()); }},
        {"a file", [](const std::string& path) { writeTextFile(path, "x"); }},
        {"a folder", [](const std::string& path) { mkdir(path.c_str(), 0700); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        mkdir(folder.c_str(), 0700);
        c.plant(socketPath);
        struct stat before {};
        lstat(socketPath.c_str(), &before);
        LinkEnd server;
        Ref<Error> error;
        EXPECT_EQ(ipc::LocalLink::serve(linkOptions(folder, true), server.handlers(), &error), nullptr);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), ipc::SocketUnsafe);
        EXPECT_TRUE(logged(log, "Warning: test link: off: " + socketPath + " is not a socket"));
        struct stat after {};
        ASSERT_EQ(lstat(socketPath.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

TEST_F(LocalLinkTest, AnUnsafeFolderServesNothing) {
    mkdir(folder.c_str(), 0755);
    LinkEnd server;
    EXPECT_FALSE(server.serve(folder));
    EXPECT_TRUE(logged(log, "Warning: test link: off: " + folder + " has mode 755, not 0700"));
    struct stat st {};
    stat(folder.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST_F(LocalLinkTest, TheConnectingSideRefusesALinkToASocketElsewhere) {
    std::string other = temp / "other";
    LinkEnd elsewhere, client;
    ASSERT_TRUE(elsewhere.serve(other));
    mkdir(folder.c_str(), 0700);
    ASSERT_EQ(symlink((other + "/link.sock").c_str(), socketPath.c_str()), 0);
    client.connect(folder);
    ASSERT_TRUE(runUntil([&] { return logged(log, "link.sock is not a socket"); }));
    RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(client.connected.empty());
    EXPECT_TRUE(elsewhere.connected.empty());
}

TEST_F(LocalLinkTest, ANinthConnectionIsClosedAtOnce) {
    LinkEnd server;
    ASSERT_TRUE(server.serve(folder));
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 8; ++i) {
        peers.push_back(std::make_unique<RawPeer>(socketPath));
        peers.back()->sendHello();
    }
    ASSERT_TRUE(runUntil([&] { return server.connected.size() == 8; }));
    RawPeer ninth(socketPath);
    EXPECT_TRUE(ninth.closedByPeer());
    EXPECT_TRUE(logged(log, "already 8 connections"));
    peers.pop_back();
    ASSERT_TRUE(runUntil([&] { return server.disconnected.size() == 1; }));
    RawPeer another(socketPath);
    another.sendHello();
    EXPECT_TRUE(runUntil([&] { return server.connected.size() == 9; }));
}

}  // namespace

namespace {

// Connections that never send their hello, holding every place: the oldest
// makes room for a real peer, and each is closed at the hello deadline.
TEST_F(LocalLinkTest, SilentConnectionsCannotLockARealPeerOut) {
    LinkEnd server;
    ipc::LinkOptions options = linkOptions(folder, true);
    options.helloDeadline = 1.0;
    server.link = ipc::LocalLink::serve(options, server.handlers());
    ASSERT_TRUE(server.link);
    std::vector<std::unique_ptr<RawPeer>> silent;
    for (int i = 0; i < 8; ++i) silent.push_back(std::make_unique<RawPeer>(socketPath));
    RawPeer real(socketPath);
    real.sendHello();
    ASSERT_TRUE(runUntil([&] { return server.connected.size() == 1; }));
    EXPECT_TRUE(silent.front()->closedByPeer());
    EXPECT_TRUE(logged(log, "silent since it connected, to let pid"));
    // The others go at the deadline; the real peer stays.
    for (std::size_t i = 1; i < silent.size(); ++i) EXPECT_TRUE(silent[i]->closedByPeer(5.0)) << i;
    EXPECT_TRUE(logged(log, "no hello within 1 s"));
    RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(server.disconnected.empty());
    EXPECT_FALSE(real.closedByPeer(0.2));
}

// Two thousand connects while every place is held by a real peer: each is
// refused, and the log gets a handful of lines, not one each.
TEST_F(LocalLinkTest, RefusedConnectsAreWarnedAboutAFewTimesAWindow) {
    LinkEnd server;
    ipc::LinkOptions options = linkOptions(folder, true);
    options.warningWindow = 600.0;  // however slow the machine, one window
    server.link = ipc::LocalLink::serve(options, server.handlers());
    ASSERT_TRUE(server.link);
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 8; ++i) {
        peers.push_back(std::make_unique<RawPeer>(socketPath));
        peers.back()->sendHello();
    }
    ASSERT_TRUE(runUntil([&] { return server.connected.size() == 8; }));
    for (int i = 0; i < 2000; ++i) {
        RawPeer refused(socketPath);
        if (i % 500 == 0) {
            EXPECT_TRUE(refused.closedByPeer()) << i;
        }
    }
    RawPeer last(socketPath);
    EXPECT_TRUE(last.closedByPeer());
    EXPECT_LE(log.count("refused pid"), static_cast<std::size_t>(options.warningsPerWindow));
    EXPECT_GE(log.count("refused pid"), 1u);
    EXPECT_EQ(server.connected.size(), 8u);
    EXPECT_TRUE(server.disconnected.empty());
}

}  // namespace
