// SPDX-License-Identifier: GPL-3.0-or-later
// The one-shot listener a browser hands a sign-in back to, spoken to over
// real sockets on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/LoopbackRedirectListener.h"

namespace mixlo {
namespace {

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The reply's status line to `request`, "refused" when nothing listens.
std::string ask(int port, const std::string& request) {
    const int fd = connectTo(port);
    if (fd < 0) return "refused";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return reply.substr(0, reply.find("\r\n"));
}

std::string get(const std::string& target) { return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

TEST(LoopbackRedirectListener, AnswersOneRequestForItsPathThenStops) {
    std::mutex mutex;
    std::vector<std::string> targets;
    auto listener = LoopbackRedirectListener::open("/callback", "<p>done</p>", [&](const std::string& target) {
        std::lock_guard lock(mutex);
        targets.push_back(target);
    });
    ASSERT_TRUE(listener);
    const int port = listener->port();
    EXPECT_GT(port, 0);
    EXPECT_EQ(listener->redirectURI(), "http://127.0.0.1:" + std::to_string(port) + "/callback");

    // Whatever is not the awaited request is refused, and the listener listens on.
    const struct {
        const char* name;
        std::string request, status;
    } refused[] = {
        {"another path", get("/favicon.ico"), "HTTP/1.1 404 Not Found"},
        {"a longer path", get("/callback/x?code=1"), "HTTP/1.1 404 Not Found"},
        {"not a GET", "POST /callback HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"no version", "GET /callback\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"a NUL byte", std::string("GET /callback?code=a\0b HTTP/1.1\r\n\r\n", 35), "HTTP/1.1 400 Bad Request"},
        // Cut off unread, the client may see its connection reset before the 400.
        {"a huge head", get("/callback?code=" + std::string(20000, 'x')), ""},
    };
    for (const auto& c : refused) {
        const std::string status = ask(port, c.request);
        if (c.status.empty())
            EXPECT_TRUE(status.empty() || status == "HTTP/1.1 400 Bad Request") << c.name << ": " << status;
        else
            EXPECT_EQ(status, c.status) << c.name;
    }
    EXPECT_TRUE(targets.empty());

    EXPECT_EQ(ask(port, get("/callback?code=c&state=s")), "HTTP/1.1 200 OK");
    EXPECT_EQ(ask(port, get("/callback?code=again")), "refused") << "one request only";
    listener->close();
    EXPECT_EQ(targets, std::vector<std::string>{"/callback?code=c&state=s"});
}

TEST(LoopbackRedirectListener, ClosingDoesNotWaitForAClientThatSendsNothing) {
    std::atomic<int> heard{0};
    auto listener = LoopbackRedirectListener::open("/callback", "", [&](const std::string&) { ++heard; });
    ASSERT_TRUE(listener);
    const int port = listener->port();
    const int silent = connectTo(port);
    ASSERT_GE(silent, 0);
    const auto start = std::chrono::steady_clock::now();
    listener->close();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(LoopbackRedirectListener::kRequestTimeoutMs / 2));
    ::close(silent);
    EXPECT_EQ(ask(port, get("/callback?code=c")), "refused");
    EXPECT_EQ(heard.load(), 0);
}

}  // namespace
}  // namespace mixlo
