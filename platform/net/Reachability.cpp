// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/Reachability.h"

#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

namespace {

int openNetlink() {
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0) return -1;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads every pending message; what changed does not matter, only that something did.
void drain(int fd) {
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // ENOBUFS: messages were lost, which only means more changed.
        if (n > 0 || (n < 0 && (errno == ENOBUFS || errno == EINTR))) continue;
        break;
    }
}

}  // namespace

RouteReachability::RouteReachability(std::string host, int port) : host_(std::move(host)), port_(port) {}

RouteReachability::~RouteReachability() {
    alive_->store(false);
    if (worker_.joinable()) {
        const char stop = 0;
        [[maybe_unused]] const ssize_t n = ::write(stopPipe_[1], &stop, 1);
        worker_.join();
    }
    for (int fd : stopPipe_)
        if (fd >= 0) ::close(fd);
}

bool RouteReachability::hostIsReachable(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    bool reachable = false;
    for (addrinfo* a = found; a && !reachable; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        reachable = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return reachable;
}

void RouteReachability::start(Handler handler) {
    if (worker_.joinable() || ::pipe2(stopPipe_, O_CLOEXEC) != 0) return;
    const int netlink = openNetlink();
    if (netlink < 0) log("Warning: route changes cannot be watched; reachability is checked once");
    worker_ = std::thread([this, handler = std::move(handler), netlink] { run(handler, netlink); });
}

void RouteReachability::run(Handler handler, int netlink) {
    std::optional<bool> reported;
    for (;;) {
        const bool reachable = hostIsReachable(host_, port_);
        if (reported != reachable) {
            reported = reachable;
            RunLoop::main().dispatchAsync([alive = alive_, handler, reachable] {
                if (alive->load()) handler(reachable);
            });
        }
        pollfd fds[2] = {{stopPipe_[0], POLLIN, 0}, {netlink, POLLIN, 0}};
        const int n = ::poll(fds, netlink >= 0 ? 2 : 1, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || fds[0].revents) break;
        drain(netlink);
    }
    if (netlink >= 0) ::close(netlink);
}

}  // namespace mixlo
