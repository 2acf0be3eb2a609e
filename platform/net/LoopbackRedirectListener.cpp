// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/LoopbackRedirectListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

namespace mixlo {

namespace {

Ref<Error> systemError(const char* what) {
    return Error::make(kLoopbackListenerErrorDomain, errno, std::string(what) + ": " + std::strerror(errno));
}

void sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

void reply(int fd, const char* status, const std::string& body) {
    sendAll(fd, std::string("HTTP/1.1 ") + status +
                    "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: "
                    "close\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body);
}

// The request head, up to its blank line; none when it is too long, too
// slow or holds a NUL byte, or when the listener is being closed.
std::optional<std::string> readHead(int fd, int wakeFd) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(LoopbackRedirectListener::kRequestTimeoutMs);
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (left <= 0 || ::poll(p, 2, static_cast<int>(left)) <= 0 || p[1].revents) return std::nullopt;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return std::nullopt;
        head.append(buffer, static_cast<std::size_t>(n));
        if (head.size() > LoopbackRedirectListener::kMaxRequestBytes) return std::nullopt;
    }
    if (head.find('\0') != std::string::npos) return std::nullopt;
    return head;
}

}  // namespace

std::unique_ptr<LoopbackRedirectListener> LoopbackRedirectListener::open(std::string path, std::string page,
                                                                         Received received, Ref<Error>* error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = systemError("socket");
        return nullptr;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // a free port
    socklen_t length = sizeof address;
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || wake < 0) {
        if (error) *error = systemError("listen on 127.0.0.1");
        ::close(fd);
        if (wake >= 0) ::close(wake);
        return nullptr;
    }
    std::unique_ptr<LoopbackRedirectListener> listener(new LoopbackRedirectListener(
        fd, wake, ntohs(address.sin_port), std::move(path), std::move(page), std::move(received)));
    listener->thread_ = std::thread([raw = listener.get()] { raw->run(); });
    return listener;
}

LoopbackRedirectListener::LoopbackRedirectListener(int listenFd, int wakeFd, int port, std::string path,
                                                   std::string page, Received received)
    : listenFd_(listenFd),
      wakeFd_(wakeFd),
      port_(port),
      path_(std::move(path)),
      page_(std::move(page)),
      received_(std::move(received)) {}

LoopbackRedirectListener::~LoopbackRedirectListener() { close(); }

std::string LoopbackRedirectListener::redirectURI() const {
    return "http://127.0.0.1:" + std::to_string(port_) + path_;
}

void LoopbackRedirectListener::close() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
    wakeFd_ = -1;
}

void LoopbackRedirectListener::run() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        const bool done = serve(client);
        ::close(client);
        if (done) break;
    }
    // One request only: the port is given back as soon as it came.
    ::close(listenFd_);
    listenFd_ = -1;
}

bool LoopbackRedirectListener::serve(int client) {
    const std::optional<std::string> head = readHead(client, wakeFd_);
    // "GET <target> HTTP/1.x"
    const std::size_t lineEnd = head ? head->find("\r\n") : std::string::npos;
    const std::string line = head ? head->substr(0, lineEnd) : std::string();
    const std::size_t first = line.find(' '), last = line.rfind(' ');
    if (!head || !line.starts_with("GET ") || first == last || !line.substr(last + 1).starts_with("HTTP/1.")) {
        reply(client, "400 Bad Request", "<!DOCTYPE html><title>Bad request</title>");
        return false;
    }
    const std::string target = line.substr(first + 1, last - first - 1);
    const std::string path = target.substr(0, target.find('?'));
    if (path != path_) {
        reply(client, "404 Not Found", "<!DOCTYPE html><title>Not found</title>");
        return false;
    }
    reply(client, "200 OK", page_);
    if (received_) received_(target);
    return true;
}

}  // namespace mixlo
