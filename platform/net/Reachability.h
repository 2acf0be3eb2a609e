// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace mixlo {

// Tells whether a host can be reached: at start and again whenever the
// system's routes or addresses change. Reports arrive on the main run loop.
class Reachability {
public:
    using Handler = std::function<void(bool reachable)>;
    virtual ~Reachability() = default;
    // Starts reporting to `handler`; no report arrives after destruction.
    virtual void start(Handler handler) = 0;
};

// A route to the host exists: its name resolves and a UDP socket can be
// connected to one of its addresses (no packet is sent). A worker thread
// waits on a netlink socket for route and address changes, checks again and
// reports each answer that differs from the last.
class RouteReachability final : public Reachability {
public:
    RouteReachability(std::string host, int port);
    ~RouteReachability() override;

    void start(Handler handler) override;

    // The check itself, blocking while the name resolves.
    static bool hostIsReachable(const std::string& host, int port);

private:
    void run(Handler handler, int netlink);

    std::string host_;
    int port_;
    int stopPipe_[2] = {-1, -1};
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace mixlo
