// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <utility>

#include "platform/ui/View.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(GestureRecognizer, Object) {
    builder.mainThreadOnly()
        .property("state", [](GestureRecognizer& r) { return Value(std::int32_t(r.state())); })
        .property("enabled", &GestureRecognizer::isEnabled, &GestureRecognizer::setEnabled)
        .property("cancelsTouchesInView", &GestureRecognizer::cancelsTouchesInView,
                  &GestureRecognizer::setCancelsTouchesInView);
}

namespace {
bool isEnd(GestureState s) {
    return s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed;
}
}  // namespace

GestureRecognizer::~GestureRecognizer() { cancelTimer(); }

void GestureRecognizer::setState(GestureState state) {
    Ref<GestureRecognizer> keep(this);
    if (isEnd(state_) && state != GestureState::Possible) return;  // finished until it is reset
    const bool recognizes = state_ == GestureState::Possible &&
                            (state == GestureState::Began || state == GestureState::Ended);
    if (held_) {
        // Nothing shows while held; an end that follows a held begin is kept for later.
        if (state == GestureState::Ended) heldEnds_ = true;
        if (state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended) return;
        held_.reset();
        heldEnds_ = false;
        if (state != GestureState::Possible) state = GestureState::Failed;  // it never recognised
    } else if (recognizes) {
        switch (requiredOutcome()) {
        case Outcome::Undecided:
            held_ = state;
            return;
        case Outcome::Recognized:
            state = GestureState::Failed;
            break;
        case Outcome::Failed:
            if (delegate_ && !delegate_->shouldBegin(*this)) state = GestureState::Failed;
            break;
        }
    }
    state_ = state;
    if (recognizes && state != GestureState::Failed) recognized();
    if (state != GestureState::Possible && state != GestureState::Failed) {
        auto actions = actions_;
        for (auto& a : actions) a(*this);
    }
    // The dependants judge this one before a reset makes it look undecided again.
    if (state == GestureState::Failed || (recognizes && state_ != GestureState::Failed)) {
        auto dependants = dependants_;
        for (const auto& weak : dependants) {
            if (Ref<GestureRecognizer> d = weak.lock()) d->resolveHeld();
        }
    }
    resetIfFinished();
}

void GestureRecognizer::recognized() {
    std::vector<Ref<GestureRecognizer>> others;
    for (const auto& touch : touches_) {
        for (const auto& r : touch->recognizers_) {
            if (r.get() != this && r->state_ == GestureState::Possible && std::ranges::find(others, r) == others.end())
                others.push_back(r);
        }
    }
    for (const auto& other : others) {
        bool together = (delegate_ && delegate_->shouldRecognizeSimultaneously(*this, *other)) ||
                        (other->delegate_ && other->delegate_->shouldRecognizeSimultaneously(*other, *this));
        if (!together) other->setState(GestureState::Failed);
    }
    if (!cancelsTouchesInView_) return;
    for (const auto& touch : std::vector<Ref<Touch>>(touches_)) {
        if (touch->cancelledInView_ || !touch->view()) continue;
        touch->cancelledInView_ = true;
        if (std::exchange(touch->delayedInView_, false)) continue;  // it never began there
        TouchEvent event;
        event.timestamp_ = touch->timestamp();
        event.all_ = {touch};
        touch->view()->touchesCancelled({touch}, event);
    }
}

void GestureRecognizer::deliverDelayedTouch(Touch& touch) {
    if (!std::exchange(touch.delayedInView_, false) || touch.cancelledInView_ || !touch.view()) return;
    Ref<Touch> keep(&touch);
    TouchEvent event;
    event.timestamp_ = touch.timestamp();
    event.all_ = {keep};
    // The view sees the touch begin where it went down, so that what it
    // grabs there (a slider's thumb) keeps its offset; the moves since then
    // come with the touch's next event.
    const Point location = touch.location_, previous = touch.previous_;
    const TouchPhase phase = touch.phase_;
    touch.location_ = touch.previous_ = touch.downLocation_;
    touch.phase_ = TouchPhase::Began;
    touch.view()->touchesBegan({keep}, event);
    touch.location_ = location;
    touch.previous_ = previous;
    touch.phase_ = phase;
}

void GestureRecognizer::requireToFail(const Ref<GestureRecognizer>& other) {
    if (!other || other.get() == this || std::ranges::find(required_, other) != required_.end()) return;
    required_.push_back(other);
    other->dependants_.emplace_back(this);
}

bool GestureRecognizer::isUndecided() const {
    return state_ == GestureState::Possible && (!touches_.empty() || held_ || (timer_ && timer_->isValid()));
}

GestureRecognizer::Outcome GestureRecognizer::requiredOutcome() const {
    bool undecided = false;
    for (const auto& r : required_) {
        if (r->state_ == GestureState::Possible) {
            undecided = undecided || r->isUndecided();
        } else if (r->state_ != GestureState::Failed) {
            return Outcome::Recognized;
        }
    }
    return undecided ? Outcome::Undecided : Outcome::Failed;
}

void GestureRecognizer::resolveHeld() {
    Ref<GestureRecognizer> keep(this);
    switch (requiredOutcome()) {
    case Outcome::Undecided:
        return;
    case Outcome::Recognized:
        if (isUndecided()) setState(GestureState::Failed);
        return;
    case Outcome::Failed:
        break;
    }
    if (!held_) return;
    const GestureState state = *held_;
    const bool ends = heldEnds_;
    held_.reset();
    heldEnds_ = false;
    setState(state);
    if (ends && state == GestureState::Began) setState(GestureState::Ended);
}

bool GestureRecognizer::receivesTouches() const { return enabled_ && !held_ && !isEnd(state_); }

void GestureRecognizer::addTouch(const Ref<Touch>& touch) { touches_.push_back(touch); }

void GestureRecognizer::removeTouch(Touch* touch) {
    auto it = std::ranges::find_if(touches_, [touch](const auto& t) { return t.get() == touch; });
    if (it == touches_.end()) return;
    if (it == touches_.begin()) lastLocation_ = touch->location_;
    touches_.erase(it);
    resetIfFinished();
}

void GestureRecognizer::resetIfFinished() {
    if (!isEnd(state_) || !touches_.empty()) return;
    cancelTimer();
    reset();
    state_ = GestureState::Possible;
}

void GestureRecognizer::startTimer(double seconds, std::function<void()> block) {
    cancelTimer();
    timer_ = RunLoop::main().performAfterDelay(seconds, std::move(block));
}

void GestureRecognizer::cancelTimer() {
    if (timer_) timer_->invalidate();
    timer_ = nullptr;
}

Point GestureRecognizer::locationInView(const View* view) const {
    if (!touches_.empty()) return touches_.front()->locationInView(view);
    return view ? view->convertPointFrom(lastLocation_, nullptr) : lastLocation_;
}

}  // namespace mixlo
