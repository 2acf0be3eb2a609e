// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/FrameClock.h"

#include <algorithm>
#include <cmath>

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
    if (timer_ && armedFor_ <= refresh) return;
    if (timer_) timer_->invalidate();
    armedFor_ = refresh;
    double delay = std::max(0.0, refresh * period_ - RunLoop::main().clock().now());
    timer_ = RunLoop::main().performAfterDelay(delay, [this, refresh] {
        timer_ = nullptr;
        double now = RunLoop::main().clock().now();
        frame(std::max(refresh, refreshAt(now)));
    });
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
    auto links = links_;
    for (auto& link : links) {
        if (link->clock_ != this || link->paused_ || !link->valid_) continue;
        if (refresh < link->nextRefresh_) continue;
        link->nextRefresh_ = refresh + link->frameInterval_;
        link->timestamp_ = time;
        link->duration_ = period_;
        Ref<DisplayLink> keep = link;
        if (link->action_) link->action_(*link);
    }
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
