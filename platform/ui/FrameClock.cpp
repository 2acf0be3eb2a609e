// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/FrameClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/ChildList.h"
#include "platform/ui/DisplayLink.h"

namespace mixlo {

namespace {
FrameClock* mainClock = nullptr;
}  // namespace

double FrameClock::chooseRate(double hz) { return hz >= 30 && hz <= 240 ? hz : 60.0; }

FrameClock::FrameClock(double rateHz) : period_(1.0 / chooseRate(rateHz)) {}

FrameClock::~FrameClock() {
    if (timer_) timer_->invalidate();
    for (auto& link : links_) link->clock_ = nullptr, link->modes_.clear();
    if (mainClock == this) mainClock = nullptr;
}

FrameClock* FrameClock::main() { return mainClock; }

void FrameClock::setMain(FrameClock* clock) { mainClock = clock; }

long long FrameClock::refreshAt(double time) const {
    // A hair of slack: a timer due at a boundary may read a clock a rounding error short of it.
    return static_cast<long long>(std::floor(time / period_ + 1e-6));
}

void FrameClock::setNeedsFrame() {
    if (inFrame_) {
        wantsAnother_ = true;
        return;
    }
    double now = RunLoop::main().clock().now();
    arm(std::max(refreshAt(now) + 1, lastRefresh_ + 1));
}

void FrameClock::arm(long long refresh) {
    if (armed_ && armedFor_ <= refresh) return;
    armed_ = true;
    armedFor_ = refresh;
    RunLoop& loop = RunLoop::main();
    if (!timer_) {
        // One timer for the clock's life, parked at "never" between frames,
        // so that a steady stream of frames makes no timers.
        timer_ = make<Timer>(period_, true, [this](Timer& timer) {
            timer.setFireTime(std::numeric_limits<double>::infinity());
            armed_ = false;
            double now = RunLoop::main().clock().now();
            frame(std::max(armedFor_, refreshAt(now)));
        });
        loop.addTimer(timer_);
    }
    timer_->setFireTime(std::max(refresh * period_, loop.clock().now()));
}

bool FrameClock::linksDue() const {
    return std::any_of(links_.begin(), links_.end(), [](const auto& l) { return !l->paused_; });
}

void FrameClock::frame(long long refresh) {
    if (refresh <= lastRefresh_) {
        arm(lastRefresh_ + 1);
        return;
    }
    lastRefresh_ = refresh;
    double time = refresh * period_;
    inFrame_ = true;
    wantsAnother_ = false;
    // Links added or removed by an action take effect from the next frame.
    forEachChild(links_, [&](DisplayLink& link) {
        if (link.clock_ != this || link.paused_ || !link.valid_) return;
        if (refresh < link.nextRefresh_) return;
        link.nextRefresh_ = refresh + link.frameInterval_;
        link.timestamp_ = time;
        link.duration_ = period_;
        if (link.action_) link.action_(link);
    });
    bool more = handler_ ? handler_(time) : false;
    ++frames_;
    inFrame_ = false;
    if (more || wantsAnother_ || linksDue()) arm(refresh + 1);
}

void FrameClock::addLink(DisplayLink& link) {
    links_.emplace_back(&link);
    double now = RunLoop::main().clock().now();
    long long current = std::max(refreshAt(now), lastRefresh_);
    link.nextRefresh_ = current + link.frameInterval_;
    if (!link.paused_) setNeedsFrame();
}

void FrameClock::removeLink(DisplayLink& link) {
    std::erase_if(links_, [&](const Ref<DisplayLink>& l) { return l.get() == &link; });
}

}  // namespace mixlo
