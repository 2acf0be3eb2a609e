// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sched.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/net/Reachability.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {
namespace {

TEST(Reachability, ARouteMustExistToTheHost) {
    const struct {
        const char* host;
        bool reachable;
    } cases[] = {{"127.0.0.1", true}, {"::1", true}, {"255.255.255.255", false}, {"", false}, {"not a host", false}};
    for (const auto& c : cases) EXPECT_EQ(RouteReachability::hostIsReachable(c.host, 443), c.reachable) << c.host;
}

// Runs blocks, one at a time, on a thread of its own network namespace (only
// a loopback interface, down); threads and processes it starts live there too.
class NetworkNamespace {
public:
    NetworkNamespace() {
        thread_ = std::thread([this] {
            const bool made = ::unshare(CLONE_NEWNET) == 0;
            std::unique_lock lock(mutex_);
            made_ = made;
            started_ = true;
            changed_.notify_all();
            while (!stopping_) {
                if (blocks_.empty()) {
                    changed_.wait(lock);
                    continue;
                }
                auto block = std::move(blocks_.front());
                lock.unlock();
                block();
                lock.lock();
                blocks_.pop_front();
                changed_.notify_all();
            }
        });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }
    ~NetworkNamespace() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            changed_.notify_all();
        }
        thread_.join();
    }
    bool made() const { return made_; }
    void run(std::function<void()> block) {
        std::unique_lock lock(mutex_);
        blocks_.push_back(std::move(block));
        changed_.notify_all();
        changed_.wait(lock, [this] { return blocks_.empty(); });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> blocks_;
    bool started_ = false, made_ = false, stopping_ = false;
    std::thread thread_;
};

TEST(Reachability, ReportsOnTheMainLoopAsRoutesComeAndGo) {
    NetworkNamespace ns;
    if (!ns.made()) GTEST_SKIP() << "no network namespace can be made here";
    std::vector<bool> reports;
    std::unique_ptr<RouteReachability> reachability;
    ns.run([&] {
        reachability = std::make_unique<RouteReachability>("192.0.2.1", 443);
        reachability->start([&](bool reachable) { reports.push_back(reachable); });
    });
    auto next = [&](std::size_t count) {
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return reports.size() >= count; }, 10)) << count;
        return reports.size() >= count ? static_cast<int>(reports[count - 1]) : -1;
    };
    EXPECT_EQ(next(1), 0);
    ns.run([] { ASSERT_EQ(std::system("ip link set lo up && ip addr add 192.0.2.5/24 dev lo"), 0); });
    EXPECT_EQ(next(2), 1);
    ns.run([] { ASSERT_EQ(std::system("ip addr del 192.0.2.5/24 dev lo"), 0); });
    EXPECT_EQ(next(3), 0);
    // A change that leaves the answer as it was reports nothing.
    ns.run([] { ASSERT_EQ(std::system("ip link set lo down"), 0); });
    RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(reports.size(), 3u);
    ns.run([&] { reachability.reset(); });
}

}  // namespace
}  // namespace mixlo
