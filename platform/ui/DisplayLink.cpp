// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/DisplayLink.h"

#include <algorithm>

#include "platform/ui/FrameClock.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(DisplayLink, Object) {
    builder.mainThreadOnly()
        .property("frameInterval", &DisplayLink::frameInterval, &DisplayLink::setFrameInterval)
        .property("paused", &DisplayLink::isPaused, &DisplayLink::setPaused)
        .property("timestamp", &DisplayLink::timestamp)
        .property("duration", &DisplayLink::duration);
}

DisplayLink::DisplayLink(Ref<Object> target, Action action) : target_(std::move(target)), action_(std::move(action)) {}

DisplayLink::~DisplayLink() = default;

void DisplayLink::add(FrameClock& clock, const std::string& mode) {
    if (!valid_) return;
    if (clock_ && clock_ != &clock) {
        clock_->removeLink(*this);
        modes_.clear();
        clock_ = nullptr;
    }
    modes_.insert(mode);
    if (clock_) return;
    clock_ = &clock;
    Ref<DisplayLink> keep(this);
    clock.addLink(*this);
}

void DisplayLink::add(const std::string& mode) {
    if (FrameClock* clock = FrameClock::main()) add(*clock, mode);
}

void DisplayLink::remove(FrameClock& clock, const std::string& mode) {
    if (clock_ != &clock) return;
    modes_.erase(mode);
    if (!modes_.empty()) return;
    clock_ = nullptr;
    clock.removeLink(*this);  // may drop the last reference: nothing after this
}

void DisplayLink::invalidate() {
    if (!valid_) return;
    Ref<DisplayLink> keep(this);
    valid_ = false;
    // Drop the target after leaving the clock: the target may own this link.
    auto target = std::move(target_);
    auto action = std::move(action_);
    if (clock_) {
        FrameClock* clock = clock_;
        clock_ = nullptr;
        modes_.clear();
        clock->removeLink(*this);
    }
}

void DisplayLink::setFrameInterval(int k) { frameInterval_ = std::max(1, k); }

void DisplayLink::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (!paused_ && clock_) clock_->linkUnpaused();
}

}  // namespace mixlo
