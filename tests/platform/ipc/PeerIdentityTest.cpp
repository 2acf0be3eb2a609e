// SPDX-License-Identifier: GPL-3.0-or-later
// Both ends refuse a peer of another uid, read from the socket itself. The
// foreign peer is a child that changes its uid while keeping its
// capabilities, so it can still reach our private folder.
#include <gtest/gtest.h>
#include <linux/securebits.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/ipc/RuntimeFolder.h"
#include "tests/platform/ipc/LinkTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

constexpr uid_t kNobody = 65534;

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// In the child: become nobody but keep the capabilities; false when not allowed.
bool becomeNobody() {
    return prctl(PR_SET_SECUREBITS, SECBIT_NO_SETUID_FIXUP | SECBIT_NO_SETUID_FIXUP_LOCKED) == 0 &&
           setresuid(kNobody, kNobody, kNobody) == 0;
}

// Waits for the child; its status 0 means the other end closed on it.
int childStatus(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

bool closedWithin(int fd, int milliseconds) {
    char chunk[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, milliseconds) <= 0) return false;
        if (recv(fd, chunk, sizeof chunk, 0) <= 0) return true;
    }
}

class PeerIdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to make a peer of another uid";
    }
    TempFolder temp;
    std::string folder = temp / "run";
    std::string socketPath = folder + "/link.sock";
    LogCapture log;
};

TEST_F(PeerIdentityTest, TheServerRefusesAClientOfAnotherUid) {
    LinkEnd server;
    ASSERT_TRUE(server.serve(folder));
    sockaddr_un address = addressOf(socketPath);
    pid_t child = fork();
    if (child == 0) {
        if (!becomeNobody()) _exit(2);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(3);
        _exit(closedWithin(fd, 3000) ? 0 : 4);
    }
    int status = childStatus(child);
    if (status == 2) GTEST_SKIP() << "this system does not let a child keep capabilities";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(log.count("Warning: test link: refused a peer of uid 65534"), 1u);
    RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_TRUE(server.connected.empty());
}

TEST_F(PeerIdentityTest, TheConnectingSideRefusesAServerOfAnotherUid) {
    Ref<Error> error;
    int folderFd = ipc::openRuntimeFolder(folder, &error);
    ASSERT_GE(folderFd, 0);
    close(folderFd);
    sockaddr_un address = addressOf(socketPath);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        if (!becomeNobody()) _exit(2);
        int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0)
            _exit(3);
        [[maybe_unused]] auto n = write(ready[1], "r", 1);
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, 3000) <= 0) _exit(4);
        int fd = accept(listener, nullptr, nullptr);
        _exit(closedWithin(fd, 3000) ? 0 : 5);
    }
    close(ready[1]);
    char byte = 0;
    bool listening = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (!listening) {
        int status = childStatus(child);
        if (status == 2) GTEST_SKIP() << "this system does not let a child keep capabilities";
        FAIL() << "the foreign server did not start: " << status;
    }
    LinkEnd client;
    client.connect(folder);
    EXPECT_EQ(childStatus(child), 0);
    EXPECT_TRUE(runUntil([&] { return log.count("Warning: test link: refused a server of uid 65534") == 1; }));
    EXPECT_TRUE(client.connected.empty());
}

}  // namespace
